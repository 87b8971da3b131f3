#pragma once

/** A state document is elements and attributes only: an optional XML declaration, then tags
    with whitespace between them. Checked in one linear pass before the framework's XML parser
    sees the text: that parser can loop for ever on text content with processing instructions
    and entities, which a damaged session file may hold, and it recurses once per level of
    nesting, so a deep enough document overflows the stack of whichever thread parses it. */
namespace DocumentShape
{
/** Our documents nest five levels at most; this leaves room for growth and is far below what
    the parser's recursion can take on any thread's stack. */
constexpr int maxDepth = 16;

/** True for elements and attributes only, nested no deeper than maxDepth. Any thread. */
bool isElementsAndAttributesOnly (const char* text, int length);
} // namespace DocumentShape
