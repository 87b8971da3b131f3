#pragma once

/** A state document is elements and attributes only: an optional XML declaration, then tags
    with whitespace between them. Checked in one linear pass before the framework's XML parser
    sees the text: that parser can loop for ever on text content with processing instructions
    and entities, which a damaged session file may hold. */
namespace DocumentShape
{
bool isElementsAndAttributesOnly (const char* text, int length);
} // namespace DocumentShape
