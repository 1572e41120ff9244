#include "skin/SkinDefinition.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace skin {

namespace {

// Splits bytes into significant lines as they arrive. Only the text part of
// a line is kept (a remark of any length costs nothing), and a line longer
// than the original 1024-byte buffer is read whole rather than cut.
class SkinLexer {
public:
    // Feeds bytes; calls onLine(text) for each significant line and stops,
    // returning false, as soon as onLine returns false.
    template <typename OnLine>
    bool Feed(std::string_view bytes, OnLine&& onLine) {
        for (const char c : bytes) {
            if (c == '\n') {
                if (!EndLine(onLine))
                    return false;
            } else if (c == '\r' || c == '\'') {
                inText_ = false;
            } else if (inText_ && c != ' ' && c != '\t') {
                text_.push_back(c == '_' ? ' ' : c);
            }
        }
        return true;
    }
    // The last line of a file need not end in a line feed.
    template <typename OnLine>
    bool Finish(OnLine&& onLine) {
        return EndLine(onLine);
    }

private:
    template <typename OnLine>
    bool EndLine(OnLine& onLine) {
        std::string text;
        text.swap(text_);
        inText_ = true;
        if (text.empty())
            return true;
        return onLine(text);
    }

    std::string text_;
    bool inText_ = true;
};

const BitmapLine* BitmapForLine(int n) {
    for (const BitmapLine& b : kBitmapLines)
        if (b.line == n)
            return &b;
    return nullptr;
}

}  // namespace

int ReadSkinNumber(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t cap = int64_t{std::numeric_limits<int>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(value * 10 + (text[i] - '0'), cap);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

std::vector<std::string> SignificantLines(std::string_view bytes) {
    std::vector<std::string> lines;
    const auto keep = [&lines](std::string& text) {
        lines.push_back(std::move(text));
        return true;
    };
    SkinLexer lexer;
    lexer.Feed(bytes, keep);
    lexer.Finish(keep);
    return lines;
}

ParsedSkin ParseSkinDefinition(std::string_view bytes) {
    ParsedSkin parsed;
    SkinDefinition& d = parsed.definition;
    const auto onLine = [&](std::string& text) {
        const int n = d.lineCount++;
        if (n == 0) {
            d.versionOk = text == "V1.00";
        } else if (const BitmapLine* b = BitmapForLine(n)) {
            d.bitmapFiles[static_cast<size_t>(b->bitmap)] = std::move(text);
        } else if (n == kCardFaceLine) {
            d.cardFace = std::move(text);
        } else if (n == kDisplayFaceLine) {
            d.displayFace = std::move(text);
        } else if (n == kTitleFaceLine) {
            d.titleFace = std::move(text);
        } else if (n < kSkinLineCount) {
            d.numbers[static_cast<size_t>(n)] = ReadSkinNumber(text);
        } else if (d.versionOk) {
            // Reading stops here: what follows cannot change the verdict.
            parsed.error = SkinError{"Wrong number of parameters"};
            return false;
        }
        // Without the version, lines past the last one are ignored.
        return true;
    };

    SkinLexer lexer;
    if (lexer.Feed(bytes, onLine))
        lexer.Finish(onLine);

    if (!parsed.error && (!d.versionOk || d.lineCount != kSkinLineCount))
        parsed.error = SkinError{};
    return parsed;
}

}  // namespace skin
