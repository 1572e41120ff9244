#pragma once
// The page arithmetic of the cards: the arrows (a page, or one card with
// Ctrl) and the jump to a letter. Pure functions over offsets into the
// browse list.

#include <string>
#include <vector>

namespace library {

// Page back and forward: one card with byOneCard, else a whole page.
int PageBack(int pageOffset, bool byOneCard, int pageSize);
int PageForward(int pageOffset, bool byOneCard, int pageSize, int entryCount);

// The page offset after a jump to letter c: the first entry whose first
// character, lower-cased, is >= c (signed 8-bit comparison), then clamped so
// the last page is full, and to 0.
int LetterJumpOffset(const std::vector<std::string>& list, int entryCount, char c, int pageSize);

}  // namespace library
