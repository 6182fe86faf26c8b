#include "racelist/ranking.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <queue>
#include <span>
#include <vector>

namespace zorvely {
namespace {

constexpr std::size_t R = kDelkaZaznamu;

// Compared as unsigned numbers, keys put the most points first.
std::uint32_t klic(const std::uint8_t* z) {
  const auto body =
      static_cast<std::uint32_t>(Tzaznam::bodyZBajtu(std::span<const std::uint8_t, R>(z, R)));
  return ~(body ^ 0x80000000u);
}

// A sorted run of records in a scratch file.
struct Beh {
  std::uint64_t zacatek;
  std::uint64_t delka;
};

// Collects records and writes them to a file a batch at a time, from record
// p on.
class Vystup {
 public:
  Vystup(RecordFile& f, std::uint64_t p, std::size_t davka) : f_(f), p_(p), buf_(davka * R) {}

  void pridej(const std::uint8_t* z) {
    std::memcpy(buf_.data() + pouzito_, z, R);
    pouzito_ += R;
    if (pouzito_ == buf_.size()) {
      vyprazdni();
    }
  }

  void vyprazdni() {
    if (pouzito_ > 0) {
      f_.write(p_, std::span(buf_.data(), pouzito_));
      p_ += pouzito_ / R;
      pouzito_ = 0;
    }
  }

 private:
  RecordFile& f_;
  std::uint64_t p_;
  std::vector<std::uint8_t> buf_;
  std::size_t pouzito_ = 0;
};

// Reads one run a batch at a time.
class Vstup {
 public:
  Vstup(RecordFile& f, Beh beh, std::size_t davka)
      : f_(f),
        dalsi_(beh.zacatek),
        zbyva_(beh.delka),
        buf_(std::min<std::uint64_t>(davka, beh.delka) * R) {
    nacti();
  }

  bool konec() const { return i_ == v_; }
  const std::uint8_t* aktualni() const { return buf_.data() + i_ * R; }
  void posun() {
    if (++i_ == v_ && zbyva_ > 0) {
      nacti();
    }
  }

 private:
  void nacti() {
    const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(buf_.size() / R, zbyva_));
    f_.read(dalsi_, std::span(buf_.data(), m * R));
    dalsi_ += m;
    zbyva_ -= m;
    v_ = m;
    i_ = 0;
  }

  RecordFile& f_;
  std::uint64_t dalsi_;
  std::uint64_t zbyva_;
  std::vector<std::uint8_t> buf_;
  std::size_t v_ = 0;
  std::size_t i_ = 0;
};

// Merges the runs, which lie in file order one after another, into `cil`
// from record p on. Of equal points the earlier run goes first, so the
// merge keeps their order.
void slij(RecordFile& behy, std::span<const Beh> seznam, RecordFile& cil, std::uint64_t p,
          std::size_t davka) {
  std::vector<Vstup> vstupy;
  vstupy.reserve(seznam.size());
  // key << 32 | run: the smallest is the next record out
  std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<>> hlavy;
  for (const Beh& beh : seznam) {
    vstupy.emplace_back(behy, beh, davka);
    if (!vstupy.back().konec()) {
      hlavy.push(std::uint64_t{klic(vstupy.back().aktualni())} << 32 | (vstupy.size() - 1));
    }
  }
  Vystup vystup(cil, p, davka);
  while (!hlavy.empty()) {
    Vstup& v = vstupy[hlavy.top() & 0xFFFFFFFFu];
    const std::uint64_t beh = hlavy.top() & 0xFFFFFFFFu;
    hlavy.pop();
    vystup.pridej(v.aktualni());
    v.posun();
    if (!v.konec()) {
      hlavy.push(std::uint64_t{klic(v.aktualni())} << 32 | beh);
    }
  }
  vystup.vyprazdni();
}

// Writes the m records held in `data` to `cil` from record p on, in the
// order of their sorted keys.
void zapisSerazene(const std::vector<std::uint8_t>& data, const std::vector<std::uint64_t>& klice,
                   RecordFile& cil, std::uint64_t p, std::size_t davka) {
  Vystup vystup(cil, p, davka);
  for (const std::uint64_t k : klice) {
    vystup.pridej(data.data() + (k & 0xFFFFFFFFu) * R);
  }
  vystup.vyprazdni();
}

}  // namespace

std::unique_ptr<Replacement> seradZaznamy(
    RecordFile& zdroj, std::uint64_t n, const Pamet& pamet,
    const std::function<void(std::span<const std::uint8_t>, std::uint64_t)>& prectene) {
  const std::size_t davka = std::max<std::size_t>(1, pamet.zaznamuVDavce);
  const std::size_t delkaBehu = std::max<std::size_t>(2, pamet.zaznamuVBehu);
  const std::size_t sliti = std::max<std::size_t>(2, pamet.behuNaSliti);

  // First the file a run at a time: each run is read, sorted in memory by
  // key and position (so equal points keep their order) and written sorted
  // to a scratch file. A file of one run goes straight to its replacement.
  std::vector<std::uint8_t> data(std::min<std::uint64_t>(n, delkaBehu) * R);
  std::vector<std::uint64_t> klice;
  std::unique_ptr<RecordFile> behy;
  std::vector<Beh> seznam;
  bool vPoradi = true;
  std::uint32_t posledni = 0;
  for (std::uint64_t p = 0; p < n;) {
    const auto m = static_cast<std::size_t>(std::min<std::uint64_t>(delkaBehu, n - p));
    zdroj.read(p, std::span(data.data(), m * R));
    prectene(std::span(data.data(), m * R), p);
    klice.resize(m);
    for (std::size_t i = 0; i < m; ++i) {
      const std::uint32_t k = klic(data.data() + i * R);
      vPoradi = vPoradi && k >= posledni;
      posledni = k;
      klice[i] = std::uint64_t{k} << 32 | i;
    }
    if (m == n && vPoradi) {
      return nullptr;
    }
    std::sort(klice.begin(), klice.end());
    if (m == n) {
      auto nahrada = zdroj.replacement();
      zapisSerazene(data, klice, nahrada->file(), 0, davka);
      return nahrada;
    }
    if (!behy) {
      behy = zdroj.scratch();
    }
    zapisSerazene(data, klice, *behy, p, davka);
    seznam.push_back({p, m});
    p += m;
  }
  if (vPoradi) {
    return nullptr;
  }
  data = {};
  klice = {};

  // Then the runs are merged, at most `sliti` at a time, until one merge
  // can write them all into the replacement.
  while (seznam.size() > sliti) {
    auto dalsi = zdroj.scratch();
    std::vector<Beh> nove;
    for (std::size_t i = 0; i < seznam.size(); i += sliti) {
      const auto skupina = std::span(seznam).subspan(i, std::min(sliti, seznam.size() - i));
      Beh beh{skupina.front().zacatek, 0};
      for (const Beh& b : skupina) {
        beh.delka += b.delka;
      }
      slij(*behy, skupina, *dalsi, beh.zacatek, davka);
      nove.push_back(beh);
    }
    behy = std::move(dalsi);
    seznam = std::move(nove);
  }
  auto nahrada = zdroj.replacement();
  slij(*behy, seznam, nahrada->file(), 0, davka);
  return nahrada;
}

}  // namespace zorvely
