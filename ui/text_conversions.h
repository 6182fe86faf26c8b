#pragma once

#include <QString>
#include <string>

namespace zorvely {

// Between Qt's text and the race list's byte strings (UTF-8).

// A name typed into a field, for the race list: a letter typed as a base
// letter and a combining mark becomes the one letter it composes to.
std::string textDoSeznamu(const QString& text);

// A file name from a dialog, for the race list, in the file system's encoding.
std::string cestaDoSeznamu(const QString& path);

// A file name of the race list, for showing it.
QString cestaZeSeznamu(const std::string& name);

// Text with a name in it, for showing on one line: a line break inside the
// name (pasted, or written by another program) becomes a space, so that the
// rest of the line does not fall below it.
QString naJednomRadku(QString text);

}  // namespace zorvely
