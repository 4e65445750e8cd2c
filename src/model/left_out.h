#pragma once
// The one message on the records a reader left out of what it read because they were damaged: how many
// and why, or each record named.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct LeftOutReason {
    int count;
    const char *why; // as it follows "it" or "they": "could not be read"
};

// "1 airway record was left out of the network: it could not be read." or, with several reasons,
// "3 airway records were left out of the network: 2 could not be read, 1 held no airway."; empty when
// nothing was left out.
std::string LeftOutText(const std::string &record, const std::string &records, const std::string &from,
                        std::initializer_list<LeftOutReason> reasons);

// What a reader left out of one part of a file, each record or line named with why, gathered for the one
// message a load shows: "Fan 2 (Booster) was left out of the fan database: point 5 is missing."
class LeftOutRecords {
public:
    // `from` names the part read: "the fan database", "the network".
    explicit LeftOutRecords(std::string from) : from_(std::move(from)) {}
    // A record, named as the user knows it ("Fan 2 (Booster)", "Level 3 (North)").
    void Record(const std::string &named, const std::string &why);
    // A line that holds no record, named by its number in the file and its text.
    void Line(int number, std::string_view text, const std::string &why);
    // Lines first .. last, which hold no record, named by their numbers and the first one's text.
    void Lines(int first, int last, std::string_view firstText, const std::string &why);
    // A line read in part only: "Line 5 ("...") of the settings file was read in part: <why>."
    void Partly(int number, std::string_view text, const std::string &why);
    // A line the part holds in one place only, missing from it: "The line of shock lengths is missing from
    // the settings file: what it holds keeps the values it had."
    void Missing(const std::string &line);
    bool Empty() const { return count_ == 0; }
    // One sentence a line; after the first few, how many more there are. Empty when nothing was left out.
    std::string Text() const;

private:
    void add(std::string sentence);
    std::string from_;
    std::vector<std::string> said_;
    int count_ = 0;
};
