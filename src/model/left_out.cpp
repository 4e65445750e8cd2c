/*
 * Builds the message that tells which damaged records a reader left out. LeftOutText turns counts
 * per reason into one sentence. LeftOutRecords gathers one sentence per record, line or range of
 * lines through add, which counts every sentence but keeps only the first twelve. Text joins the
 * kept sentences with CRLF and ends with how many more there were.
 */
#include "model/left_out.h"

std::string LeftOutText(const std::string &record, const std::string &records, const std::string &from,
                        std::initializer_list<LeftOutReason> reasons) {
    // kinds counts the reasons whose count is above zero. With only one such reason, it is written
    // as "it" or "they" instead of a number: {2, "could not be read"} and {0, ...} give "2 records
    // were left out of X: they could not be read."
    int total = 0, kinds = 0;
    for (const LeftOutReason &r : reasons)
        if (r.count > 0) {
            total += r.count;
            ++kinds;
        }
    if (total == 0)
        return {};
    std::string text = std::to_string(total) +
                       (total == 1 ? " " + record + " was" : " " + records + " were") + " left out of " +
                       from + ": ";
    bool first = true;
    for (const LeftOutReason &r : reasons) {
        if (r.count == 0)
            continue;
        if (!first)
            text += ", ";
        first = false;
        text += kinds == 1 ? (total == 1 ? "it " : "they ") : std::to_string(r.count) + " ";
        text += r.why;
    }
    return text + ".";
}

namespace {

// Sentences listed in one message; a file damaged all through would fill the screen.
constexpr std::size_t Listed = 12;
// Characters of a line quoted in a message.
constexpr std::size_t Quoted = 40;

} // namespace

void LeftOutRecords::add(std::string sentence) {
    // count_ counts every sentence, kept or not, so that Text can say how many were dropped.
    ++count_;
    if (said_.size() < Listed)
        said_.push_back(std::move(sentence));
}

void LeftOutRecords::Record(const std::string &named, const std::string &why) {
    add(named + " was left out of " + from_ + ": " + why + ".");
}

void LeftOutRecords::Missing(const std::string &line) {
    std::string sentence = line + " is missing from " + from_ + ": what it holds keeps the values it had.";
    // The line's name opens the sentence, so a lower-case first letter is raised: "the line of
    // shock lengths" becomes "The line of shock lengths".
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    add(std::move(sentence));
}

namespace {

// The start of a line as a message quotes it.
std::string quoted(std::string_view text) {
    std::string shown(text.substr(0, Quoted));
    // Control characters become spaces so that a quoted line cannot break the message's lines.
    for (char &c : shown)
        if (static_cast<unsigned char>(c) < 32)
            c = ' ';
    return " (\"" + shown + (text.size() > Quoted ? "..." : "") + "\")";
}

} // namespace

void LeftOutRecords::Line(int number, std::string_view text, const std::string &why) {
    Lines(number, number, text, why);
}

void LeftOutRecords::Lines(int first, int last, std::string_view firstText, const std::string &why) {
    add(first == last ? "Line " + std::to_string(first) + quoted(firstText) + " was left out of " + from_ +
                            ": " + why + "."
                      : "Lines " + std::to_string(first) + " to " + std::to_string(last) + quoted(firstText) +
                            " were left out of " + from_ + ": " + why + ".");
}

void LeftOutRecords::Partly(int number, std::string_view text, const std::string &why) {
    add("Line " + std::to_string(number) + quoted(text) + " of " + from_ + " was read in part: " + why + ".");
}

std::string LeftOutRecords::Text() const {
    std::string text;
    for (const std::string &s : said_)
        text += (text.empty() ? "" : "\r\n") + s;
    // With 15 sentences added and 12 kept, more is 3, giving "... and 3 more left out of X."
    const int more = count_ - static_cast<int>(said_.size());
    if (more > 0)
        text += "\r\n... and " + std::to_string(more) + " more left out of " + from_ + ".";
    return text;
}
