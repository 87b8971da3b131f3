/*
 * Checks state-document text in one left-to-right pass. It accepts only an optional leading
 * declaration followed by tags separated by whitespace, and it counts nesting depth from opening
 * and closing tags. Quoted attribute values are skipped, so a '>' inside one does not end the tag.
 */
#include "DocumentShape.h"

#include <cstring>

namespace DocumentShape
{
namespace
{
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameStart (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
} // namespace

bool isElementsAndAttributesOnly (const char* text, int length)
{
    int i = 0;
    const auto skipSpace = [&] { while (i < length && isSpace (text[i])) ++i; };

    skipSpace();

    // The declaration our own documents begin with.
    constexpr const char* declaration = "<?xml ";
    // The declaration is recognised only at the start, after any whitespace. Its body is skipped
    // up to "?>", and a declaration with no closing "?>" rejects the whole text.
    if (length - i >= 6 && std::strncmp (text + i, declaration, 6) == 0)
    {
        while (i + 1 < length && ! (text[i] == '?' && text[i + 1] == '>'))
            ++i;
        if (i + 1 >= length)
            return false;
        i += 2;
    }

    int depth = 0;

    for (;;)
    {
        skipSpace();
        if (i >= length)
            return true;

        // Anything but a tag here would be text content.
        if (text[i] != '<' || i + 1 >= length)
            return false;

        const auto first = text[i + 1];
        if (first != '/' && ! isNameStart (first))
            return false; // comments, CDATA, doctype, processing instructions

        char quote = 0;
        for (++i; i < length; ++i)
        {
            const auto c = text[i];
            if (quote != 0)
            {
                // A '<' inside a quoted value rejects the text, just as it does outside quotes.
                if (c == quote)
                    quote = 0;
                else if (c == '<')
                    return false;
            }
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '<')
                return false;
            else if (c == '>')
                break;
        }

        if (i >= length)
            return false;

        // Closing tags lower the depth, and a self-closing tag, whose '>' follows a '/', leaves it
        // unchanged. For example, "<a><b/></a>" reaches depth 1 and no more.
        if (first == '/')
            --depth;
        else if (text[i - 1] != '/' && ++depth > maxDepth)
            return false;

        // Steps past the '>' so the next pass of the loop starts after the tag.
        ++i;
    }
}
} // namespace DocumentShape
