/*
 * Turns good text files into damaged ones for the readers' robustness tests. Mutate applies random
 * byte, line and field edits driven by the caller's generator, WithLineEnds rewrites CR LF line
 * ends, and WithLineDamaged applies one named damage to one line of an already split file.
 */
#include "common/FileMutations.h"

namespace {

// Nineteen values that a reader may find awkward; the default case of Mutate picks one of them
// uniformly.
const char *const Replacements[] = {
    "",        "-1",     "0",  "99999999", "-2147483649", "1E+300",     "NaN",         "-1E+38",
    "3.4E+39", "abc",    "\t", ",",        "**End of Fa", "End of Tag", "**END OF RL", "End of saved views",
    "32767",   "-32768", "1.5"};

} // namespace

std::string Mutate(std::string text, std::mt19937 &random) {
    // From one to four edits, from random() % 4 plus one.
    const int edits = 1 + static_cast<int>(random() % 4);
    // The loop stops once the text is empty, since random() % text.size() below would then divide
    // by zero.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = random() % text.size();
        // Cases 0 to 3 each come up one time in seven; a field replacement comes up the remaining
        // three times in seven.
        switch (random() % 7) {
        case 0: // flip a byte
            text[at] = static_cast<char>(random() % 256);
            break;
        case 1: { // drop a line
            // The erase starts at the newline before the line, so "a\nb\nc" with at on 'b' loses
            // "\nb" and becomes "a\nc". On the first line the newline after it stays behind as a
            // blank line, and when at lands on a newline both searches return at and nothing is
            // erased.
            const std::size_t start = text.rfind('\n', at);
            const std::size_t end = text.find('\n', at);
            text.erase(start == std::string::npos ? 0 : start,
                       end == std::string::npos ? std::string::npos
                                                : end - (start == std::string::npos ? 0 : start));
            break;
        }
        case 2: { // repeat a line
            const std::size_t start = text.rfind('\n', at);
            const std::size_t end = text.find('\n', at);
            const std::size_t from = start == std::string::npos ? 0 : start + 1;
            const std::string line =
                text.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
            text.insert(from, line);
            break;
        }
        case 3: // cut the file short
            // at is below size, so the text always gets shorter.
            text.resize(at);
            break;
        default: { // replace one field with an awkward value
            std::size_t start = text.find_last_of("\t\n,", at);
            start = start == std::string::npos ? 0 : start + 1;
            // The field ends at the next tab, CR or comma, or at the end of the text. With LF-only
            // line ends, a field can therefore run on into the next line.
            std::size_t end = text.find_first_of("\t\r,", start);
            if (end == std::string::npos)
                end = text.size();
            text.replace(start, end - start,
                         Replacements[random() % (sizeof Replacements / sizeof Replacements[0])]);
            break;
        }
        }
    }
    return text;
}

std::string WithLineEnds(const std::string &crlfText, const std::vector<std::string> &ends) {
    std::string text;
    std::size_t pos = 0, k = 0;
    for (std::size_t end; (end = crlfText.find("\r\n", pos)) != std::string::npos; pos = end + 2) {
        text.append(crlfText, pos, end - pos);
        // ends must not be empty, because k % ends.size() would divide by zero. For "a\r\nb\r\nc"
        // with {"\n", "\r"} the result is "a\nb\rc"; any text after the last CR LF is kept as it
        // stands.
        text += ends[k++ % ends.size()];
    }
    text.append(crlfText, pos);
    return text;
}

std::vector<std::string> WithLineDamaged(std::vector<std::string> l, std::size_t at, LineDamage damage) {
    const auto i = l.begin() + static_cast<long>(at);
    // The half is taken from the line before any change is made, so for Cut and Split "abcde"
    // gives "ab", with "cde" as the new following line in the Split case.
    const std::size_t half = l[at].size() / 2;
    const bool last = at + 1 == l.size();
    switch (damage) {
    case LineDamage::Deleted:
        l.erase(i);
        break;
    case LineDamage::Doubled:
        l.insert(i, l[at]);
        break;
    case LineDamage::Junk:
        l[at] = "x#y";
        break;
    case LineDamage::Blank:
        l.insert(i, " \t");
        break;
    case LineDamage::Swapped:
        if (!last)
            std::swap(l[at], l[at + 1]);
        break;
    case LineDamage::Cut:
        l[at].resize(half);
        break;
    case LineDamage::Split:
        // The second half is copied out before the resize shortens the line, so this order of the
        // two steps is what keeps it.
        l.insert(i + 1, l[at].substr(half));
        l[at].resize(half);
        break;
    case LineDamage::Joined:
        if (!last) {
            l[at] += l[at + 1];
            l.erase(i + 1);
        }
        break;
    }
    return l;
}
