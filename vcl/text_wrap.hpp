// Word wrapping for the texts the class library lays out itself: lines break
// at explicit newlines and at spaces; a word wider than a line on its own is
// broken between its UTF-8 characters, never inside one.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vcl {

// How wide a text is, in the unit of the line width it is wrapped to.
using TextWidth = std::function<int(const std::string&)>;

// Each line of the text, none wider than maxWidth unless it is a single
// character that is wider on its own.
std::vector<std::string> WrapText(const std::string& text, int maxWidth, const TextWidth& width);

}  // namespace vcl
