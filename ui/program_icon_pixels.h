#pragma once

#include <array>

namespace zorvely {

// One size of the program's icon as pixels, four bytes each (R, G, B, A,
// premultiplied), row after row; generated at build time by icon_embedder.
struct ObrazIkony {
  int sirka;
  int vyska;
  const unsigned char* pixely;
};

extern const std::array<ObrazIkony, 4> kObrazyIkony;

}  // namespace zorvely
