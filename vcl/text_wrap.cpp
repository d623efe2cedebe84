/*
 * Splits the text into paragraphs at newlines and each paragraph into words at spaces. It fills
 * each line greedily, measuring every candidate with the caller's width function. A word too wide
 * on its own is cut by fittingPrefix into lines of its own, and its last piece starts the next
 * line. An empty text yields one empty line.
 */
#include "vcl/text_wrap.hpp"

namespace vcl {

namespace {

// n separators always give n+1 parts, and empty parts are kept. Splitting "a  b" at spaces gives
// "a", "" and "b".
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The longest start of word, in whole UTF-8 characters, no wider than maxWidth;
// at least one character, so that wrapping always moves on.
std::size_t fittingPrefix(const std::string& word, int maxWidth, const TextWidth& width) {
    std::size_t fits = 0;
    for (std::size_t end = 1; end <= word.size(); ++end) {
        // A byte of the form 10xxxxxx continues a character, so the word may be cut only before a
        // byte that starts one, or at its end.
        const bool characterEnds = end == word.size() || (static_cast<unsigned char>(word[end]) & 0xC0) != 0x80;
        if (!characterEnds) continue;
        // The fits check lets the first character through even when it alone is too wide.
        if (fits != 0 && width(word.substr(0, end)) > maxWidth) break;
        fits = end;
    }
    return fits;
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int maxWidth, const TextWidth& width) {
    std::vector<std::string> lines;
    for (const std::string& paragraph : splitAt(text, '\n')) {
        std::string line;
        bool lineStarted = false;
        for (std::string word : splitAt(paragraph, ' ')) {
            // The joined text is measured, space included, rather than summing widths.
            if (lineStarted && width(line + ' ' + word) <= maxWidth) {
                line += ' ' + word;
                continue;
            }
            if (lineStarted) lines.push_back(line);
            // Each chopped piece is a line of its own. The remainder that fits becomes the open
            // line, so later words can join it.
            while (width(word) > maxWidth) {
                const std::size_t fits = fittingPrefix(word, maxWidth, width);
                lines.push_back(word.substr(0, fits));
                word.erase(0, fits);
            }
            line = word;
            lineStarted = true;
        }
        // Each paragraph's last line is pushed even when empty, so blank lines survive.
        lines.push_back(line);
    }
    return lines;
}

}  // namespace vcl
