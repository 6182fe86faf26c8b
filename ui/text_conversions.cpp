/*
 * Carries names to the race list as UTF-8 but paths in QFile's encoding, so bytes from
 * cestaDoSeznamu must come back through cestaZeSeznamu; also flattens text for one-line display.
 */
#include "ui/text_conversions.h"

#include <QFile>

namespace zorvely {

std::string textDoSeznamu(const QString& text) {
  // Windows-1250 has the composed letter, not the combining mark.
  return text.normalized(QString::NormalizationForm_C).toStdString();
}

std::string cestaDoSeznamu(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QString cestaZeSeznamu(const std::string& name) {
  return QFile::decodeName(QByteArray::fromStdString(name));
}

QString naJednomRadku(QString text) {
  // Each break is replaced one for one, so "a\r\nb" comes out with two spaces.
  return text.replace(u'\n', u' ').replace(u'\r', u' ').replace(QChar::LineSeparator, u' ');
}

}  // namespace zorvely
