/*
 * Moves a page offset by a step or to a letter, then clamps it. Where the end of the list matters,
 * the full last page is enforced first and 0 second, so a list shorter than one page gives 0.
 */
#include "library/Paging.h"
#include "platform/AsciiText.h"

namespace library {
namespace {

signed char ToLowerSigned(char c) {
    return static_cast<signed char>(platform::LowerAscii(c));
}

}  // namespace

int PageBack(int pageOffset, bool byOneCard, int pageSize) {
    int step = byOneCard ? 1 : pageSize;
    int offset = pageOffset - step;
    return offset < 0 ? 0 : offset;
}

int PageForward(int pageOffset, bool byOneCard, int pageSize, int entryCount) {
    int step = byOneCard ? 1 : pageSize;
    int offset = pageOffset + step;
    // With 25 entries and pages of 10, going forward from 10 reaches 20; 20 + 10 passes 25, so the
    // offset becomes 15.
    if (offset + pageSize > entryCount)
        offset = entryCount - pageSize;
    return offset < 0 ? 0 : offset;
}

int LetterJumpOffset(const std::vector<std::string>& list, int entryCount, char c, int pageSize) {
    signed char target = ToLowerSigned(c);
    int i = 0;
    for (; i < entryCount && i < static_cast<int>(list.size()); ++i) {
        const std::string& name = list[i];
        signed char first = name.empty() ? 0 : ToLowerSigned(name[0]);
        if (first >= target)
            break;
    }
    // When no name qualifies, the clamp below turns this end position into the last full page.
    if (i >= static_cast<int>(list.size()))
        i = entryCount;
    int offset = i;
    if (offset + pageSize > entryCount)
        offset = entryCount - pageSize;
    return offset < 0 ? 0 : offset;
}

}  // namespace library
