/*
 * Exercises the model's text-file layer: splitting a record line into fields according to file
 * version, reading the version header and converting between the file's and the locale's decimal
 * mark, strict and lenient number parsing with narrowing, printed and stored number forms, and
 * line-by-line reading and writing through TextFileReader and TextFileWriter. The tests share
 * global state (LineFields, LineFieldCount, SeparatorConvert, FileDecimalSeparator,
 * LocalDecimalSeparator), so each test sets what it later reads. LocaleScope forces the locale's
 * decimal mark for as long as it lives. Failures are checked by the number of the VBError they
 * throw, which errorNumberOf catches.
 */
#include "common/TestFolder.h"
#include "model/Gustrom1.h"
#include "model/text_files.h"
#include "platform/System.h"
#include "platform/VBError.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Runs a test in the given locale decimal separator and restores the machine's afterwards.
struct LocaleScope {
    // Overriding the separator makes parsing and formatting behave as under a locale with that
    // mark, whatever the machine is set to.
    explicit LocaleScope(char separator) { VB::SetLocaleDecimalSeparatorOverride(separator); }
    // Passing 0 drops the override. Because this runs in the destructor, the machine's own mark
    // comes back on any exit from the scope, including a failed ASSERT's early return.
    ~LocaleScope() { VB::SetLocaleDecimalSeparatorOverride(0); }
};

// Returns the number of the VBError that the action throws, or 0 if it returns normally.
// Exceptions of any other type are not caught and reach the test framework.
int errorNumberOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const VBError &e) {
        return e.number;
    }
    return 0;
}

} // namespace

// Builds 105 TAB-terminated fields, f1 to f105. The expectations show that only the first 100 are
// kept and the count stops at 100, so fields 101 to 105 and the empty field after the last TAB are
// dropped.
TEST(SplitFields, KeepsAtMostHundredFields) {
    std::string line;
    for (int i = 1; i <= 105; ++i) {
        line += 'f';
        line += std::to_string(i);
        line += '\t';
    }
    SplitFields(3.1f, line, LineFields);
    EXPECT_EQ(LineFields(1), "f1");
    EXPECT_EQ(LineFields(99), "f99");
    EXPECT_EQ(LineFields(100), "f100");
    EXPECT_EQ(LineFieldCount, 100);
}

// The first call fills five fields, so the second, shorter line shows whether stale fields 4 and 5
// are cleared rather than left behind.
TEST(SplitFields, TrailingTabGivesEmptyLastFieldAndClearsOldFields) {
    SplitFields(3.1f, "1\t2\t3\t4\t5", LineFields);
    SplitFields(3.1f, "a\tb\t", LineFields);
    EXPECT_EQ(LineFields(1), "a");
    EXPECT_EQ(LineFields(2), "b");
    // A trailing TAB yields an empty third field that is counted: "a\tb\t" gives three fields.
    EXPECT_EQ(LineFields(3), "");
    EXPECT_EQ(LineFields(4), "");
    EXPECT_EQ(LineFieldCount, 3);
    // An empty line still leaves field 1 readable, as an empty string.
    SplitFields(3.1f, "", LineFields);
    EXPECT_EQ(LineFields(1), "");
}

// Below 2.5 a line splits on commas only, so a TAB stays inside a field; from 2.5 on it splits on
// TABs only, so a comma stays inside. For example, "1.5,x" gives "1.5" and "x" at 2.0, but one
// whole field and an empty field 2 at 2.9.
TEST(SplitFields, VersionChoosesCommaOrTabFormat) {
    struct Case {
        float version;
        const char *line;
        const char *field1;
        const char *field2;
    };
    const Case cases[] = {
        {2.4f, "a,b\tc", "a", "b\tc"},
        {2.5f, "a,b\tc", "a,b", "c"},
        {2.0f, "1.5,x", "1.5", "x"},
        {2.9f, "1.5,x", "1.5,x", ""},
    };
    for (const auto &c : cases) {
        SplitFields(c.version, c.line, LineFields);
        EXPECT_EQ(LineFields(1), c.field1) << c.line << " v" << c.version;
        EXPECT_EQ(LineFields(2), c.field2) << c.line << " v" << c.version;
    }
    // In the comma format only the last field is cut, to 30 characters.
    const std::string longField(45, 'x');
    // Two 45-character fields in the comma format: the first stays whole and the last comes back
    // as 30 characters.
    SplitFields(2.4f, longField + "," + longField, LineFields);
    EXPECT_EQ(LineFields(1), longField);
    EXPECT_EQ(LineFields(2), std::string(30, 'x'));
    // The TAB format keeps long fields whole.
    SplitFields(3.1f, longField, LineFields);
    EXPECT_EQ(LineFields(1), longField);
}

// In a point locale, a header with "3,1" parses as version 3.1 and marks the file as
// comma-decimal. ReadVersion also rewrites the header in place with the local mark.
TEST(TextFiles, CommaDecimalFileReadsInPointLocaleWithTextKept) {
    LocaleScope locale('.');
    std::string header = "3,1 GUSTROM3";
    float version = 0;
    ReadVersion(header, version);
    EXPECT_EQ(version, 3.1f);
    EXPECT_TRUE(SeparatorConvert);
    EXPECT_EQ(FileDecimalSeparator, ',');
    EXPECT_EQ(header, "3.1 GUSTROM3");

    // The text field keeps its comma after the split, while the numeric fields "12,5", "-0,25" and
    // "1,5E+09" read strictly as 12.5, -0.25 and 1.5e9.
    SplitFields(version, "Mine, North\t12,5\t-0,25\t1,5E+09\t", LineFields);
    EXPECT_EQ(LocalDecimalSeparator, '.');
    EXPECT_EQ(LineFields(1), "Mine, North");
    EXPECT_DOUBLE_EQ(StrictValue(LineFields(2)), 12.5);
    EXPECT_DOUBLE_EQ(StrictValue(LineFields(3)), -0.25);
    EXPECT_DOUBLE_EQ(StrictValue(LineFields(4)), 1.5e9);

    // A point-decimal header now matches the locale, so the same ReadVersion call switches
    // conversion off again instead of keeping the earlier state.
    std::string sameHeader = "3.1\tGUSTROM3";
    ReadVersion(sameHeader, version);
    EXPECT_EQ(version, 3.1f);
    EXPECT_FALSE(SeparatorConvert);
}

// This is the mirror case: a point-decimal file read in a comma locale. The header gets a comma,
// the text field keeps its points and comma, and field 2 reads as 12.5 with either parser.
TEST(TextFiles, PointDecimalFileReadsInCommaLocaleWithTextKept) {
    LocaleScope locale(',');
    std::string header = "3.1 GUSTROM3";
    float version = 0;
    ReadVersion(header, version);
    EXPECT_EQ(version, 3.1f);
    EXPECT_TRUE(SeparatorConvert);
    EXPECT_EQ(header, "3,1 GUSTROM3");
    SplitFields(version, "Dr. No, 3.5\t12.5\t", LineFields);
    EXPECT_EQ(LocalDecimalSeparator, ',');
    EXPECT_EQ(LineFields(1), "Dr. No, 3.5");
    EXPECT_DOUBLE_EQ(StrictValue(LineFields(2)), 12.5);
    EXPECT_DOUBLE_EQ(LenientValue(LineFields(2)), 12.5);
}

// Lenient parsing takes the longest leading number and ignores the rest. "3abc" gives 3, "1.5.2"
// gives 1.5, "2E" gives 2 because an exponent without digits is dropped, and "", "abc" and "-"
// give 0. Either mark works as the decimal point, "D" works as an exponent letter ("1D2" is 100),
// surrounding spaces are skipped, and an overflowing exponent gives HUGE_VAL.
TEST(NumericFields, LenientReadsLeadingNumberWithEitherMark) {
    struct Case {
        const char *text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5},
        {"12,5", 12.5},
        {" .05 ", 0.05},
        {"3abc", 3},
        {"", 0},
        {"abc", 0},
        {"-1E+09", -1e9},
        {"1D2", 100},
        {"+7", 7},
        {"2E", 2},
        {"-", 0},
        {" 131073 ", 131073},
        {"1.5.2", 1.5},
        {"1e999", HUGE_VAL},
        {"12345678901234567890", 12345678901234567890.0},
        {"-0", 0},
    };
    // Every case runs under both locale marks, so none of the results may depend on the locale.
    for (const char sep : {'.', ','}) {
        LocaleScope locale(sep);
        for (const auto &c : cases)
            EXPECT_DOUBLE_EQ(LenientValue(c.text), c.value) << '"' << c.text << '"';
    }
}

// Strict parsing allows surrounding spaces, but what remains must be exactly one number. Empty or
// blank text, a lone point, a doubled sign, trailing letters, a second point or two numbers all
// throw TypeMismatch.
TEST(NumericFields, StrictNeedsTheWholeTextToBeANumber) {
    EXPECT_DOUBLE_EQ(StrictValue(" .05 "), 0.05);
    EXPECT_DOUBLE_EQ(StrictValue(" 1E+09 "), 1e9);
    EXPECT_DOUBLE_EQ(StrictValue("-3"), -3);
    EXPECT_DOUBLE_EQ(StrictValue("1,5"), 1.5);
    for (const char *bad : {"", "   ", "abc", "1.5x", "1.2.3", "--1", "1 2", "."})
        EXPECT_EQ(errorNumberOf([&] { StrictValue(bad); }), VBErr::TypeMismatch) << '"' << bad << '"';
    // BooleanValue accepts True and False with case differences and surrounding spaces, as " TRUE
    // " shows, as well as -1 and 0. Any other word throws TypeMismatch.
    EXPECT_TRUE(BooleanValue("True"));
    EXPECT_TRUE(BooleanValue(" TRUE "));
    EXPECT_FALSE(BooleanValue("False"));
    EXPECT_TRUE(BooleanValue("-1"));
    EXPECT_FALSE(BooleanValue("0"));
    EXPECT_EQ(errorNumberOf([] { BooleanValue("yes"); }), VBErr::TypeMismatch);
}

// Ties round to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Out of range, the strict forms
// throw Overflow and the lenient forms clamp to the nearest limit, e.g. 40000 becomes 32767 as an
// integer.
TEST(NumericFields, NarrowingRoundsHalvesToEvenAndChecksRange) {
    EXPECT_EQ(StrictLong(2.5), 2);
    EXPECT_EQ(StrictLong(3.5), 4);
    EXPECT_EQ(StrictInteger(-2.5), -2);
    EXPECT_EQ(errorNumberOf([] { StrictInteger(40000); }), VBErr::Overflow);
    EXPECT_EQ(errorNumberOf([] { StrictLong(3e9); }), VBErr::Overflow);
    EXPECT_EQ(errorNumberOf([] { StrictSingle(1e300); }), VBErr::Overflow);
    EXPECT_EQ(LenientInteger(40000), 32767);
    EXPECT_EQ(LenientLong(-3e9), INT32_MIN);
    EXPECT_EQ(LenientSingle(1e300), FLT_MAX);
}

// PrintedNumber adds a leading space for non-negative values and a trailing space after every
// value, and drops the zero before the point. NumberText is the bare form and keeps that zero.
// 12345678 has eight digits, so both forms switch to seven significant digits in E notation,
// giving 1.234568E+07.
TEST(NumberForms, PrintedAndTextFormsInBothLocales) {
    struct Case {
        float value;
        const char *printed;
        const char *text;
    };
    const Case cases[] = {
        {0.05f, " .05 ", "0.05"},
        {-3, "-3 ", "-3"},
        {1e9f, " 1E+09 ", "1E+09"},
        {-0.5f, "-.5 ", "-0.5"},
        {0, " 0 ", "0"},
        {12.5f, " 12.5 ", "12.5"},
        {1e-5f, " 1E-05 ", "1E-05"},
        {1234567, " 1234567 ", "1234567"},
        {0.1f, " .1 ", "0.1"},
        {12345678, " 1.234568E+07 ", "1.234568E+07"},
    };
    // The LocaleScope is created inside the loop, so each case starts from a fresh point override.
    for (const auto &c : cases) {
        LocaleScope locale('.');
        EXPECT_EQ(PrintedNumber(c.value), c.printed);
        EXPECT_EQ(NumberText(c.value), c.text);
    }
    // Under a comma locale both forms use the comma. The double and int32_t overloads print in the
    // same style, and integers print without a point.
    LocaleScope locale(',');
    EXPECT_EQ(PrintedNumber(0.05f), " ,05 ");
    EXPECT_EQ(NumberText(12.5f), "12,5");
    EXPECT_EQ(PrintedNumber(50.0), " 50 ");
    EXPECT_EQ(PrintedNumber(0.1), " ,1 ");
    EXPECT_EQ(PrintedNumber(int32_t{-7}), "-7 ");
    EXPECT_EQ(PrintedNumber(int32_t{250}), " 250 ");
}

TEST(NumberForms, SevenDigitRoundingMatchesThePreciseConversionWhereShortFormsMislead) {
    // Singles whose shortest form is not their 7-digit rounding (mantissas near 10, subnormals), and
    // ordinary ones for the quick road.
    const float values[] = {9.9999994e27f, 8.5904e9f, 9.40397e-38f, 8.999999e-3f, 1e-40f,
                            1.4e-45f,      0.3f,      123456.7f,    -9999999.0f,  1e7f,
                            16777216.0f,   -8.5e-5f,  0.1f + 0.2f,  98765.43f};
    for (const float v : values) {
        char buf[64];
        // std::to_chars with a precision of 7 rounds the exact binary value of the single, unlike
        // a shortest round-trip form, so its output is the reference. The loop below only changes
        // its lower-case exponent letter to upper case.
        std::string expected(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7).ptr);
        for (char &c : expected)
            if (c == 'e')
                c = 'E';
        std::string text;
        AppendNumberText(text, v, '.');
        // AppendNumberText with '.' must match the reference character for character for every
        // value listed.
        EXPECT_EQ(text, expected) << v;
    }
}

// A stored single is written in seven significant digits where they read back as it, else in the fewest
// that do.
TEST(NumberForms, StoredSinglesTakeSevenDigitsOrTheFewMoreTheyNeedToReadBack) {
    const struct {
        float value;
        const char *text;
    } cases[] = {
        {-0.85f, "-0.85"},
        {8.59039949e9f, "8.590399E+09"}, // seven digits, the value rounded, though fewer read back too
        {1.4e-45f, "1.401298E-45"},      // the least subnormal, in seven
        {1.00000012f, "1.0000001"},      // eight
        {33554403.0f, "33554404"},       // a whole number of eight
        {0.0100471685f, "0.0100471685"}, // nine
        // A power of two, whose seven-digit rounding reads back as the single below it.
        {std::ldexp(1.0f, 87), "1.5474251E+26"},
        {FLT_MAX, "3.4028235E+38"},
        {FLT_MIN, "1.1754944E-38"},
        {-0.0f, "0"},
    };
    for (const auto &c : cases) {
        std::string text;
        AppendStoredNumber(text, c.value, '.');
        EXPECT_EQ(text, c.text) << c.value;
        // Each text must read back through strtof as exactly the stored single, which is why some
        // values need eight or nine digits. -0.0f is written as "0" and still passes, because 0
        // and -0 compare equal.
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), c.value) << text;
    }
}

// CR LF, a lone CR and a lone LF each end a line, and the empty line between two CR LF pairs comes
// back as "". AtEnd stays false until the unterminated last line is read, and any read after that
// throws InputPastEnd.
TEST(TextFileReader, LinesEndAtCrLfCrOrLoneLf) {
    auto in = TextFileReader::FromText("a\r\nb\rc\nd\r\n\r\nlast");
    EXPECT_EQ(in.LineInput(), "a");
    EXPECT_EQ(in.LineInput(), "b");
    EXPECT_EQ(in.LineInput(), "c");
    EXPECT_EQ(in.LineInput(), "d");
    EXPECT_EQ(in.LineInput(), "");
    EXPECT_FALSE(in.AtEnd());
    EXPECT_EQ(in.LineInput(), "last");
    EXPECT_TRUE(in.AtEnd());
    EXPECT_EQ(errorNumberOf([&] { in.LineInput(); }), VBErr::InputPastEnd);
}

// "d\n\r\n\n" yields d followed by two empty lines: LF ends d, CR LF ends one empty line and the
// final LF ends another.
TEST(TextFileReader, MixedLineEndsEndLinesAtCrLfLfOrCr) {
    auto in = TextFileReader::FromText("a\r\nb\nc\rd\n\r\n\nlast");
    for (const char *expected : {"a", "b", "c", "d", "", "", "last"})
        EXPECT_EQ(in.LineInput(), expected);
    EXPECT_TRUE(in.AtEnd());
}

TEST(TextFileReader, LongLinesEndAtTheirOwnLineEndsWhateverTheMixFromTextOrFile) {
    // Lengths around the byte-by-byte start, the search step and past the file's blocks (a CR LF astride a
    // step boundary among them), each line of its own letter so that a line cut in the wrong place shows,
    // in every mix of ends.
    const std::size_t lengths[] = {0, 1, 15, 16, 17, 255, 510, 511, 512, 513, 1023, 1024, 1025, 3000, 70000};
    const std::vector<std::vector<std::string>> mixes = {
        {"\r\n"}, {"\n"}, {"\r"}, {"\r\n", "\n", "\r"}, {"\r", "\r\n"}};
    TestFolder folder;
    // readsAs writes the text to a file and reads it both from memory and from that file, so the
    // two readers must agree line by line. After the last line neither reports a line end, because
    // the text finishes without one.
    const auto readsAs = [&](const std::string &text, const std::vector<std::string> &expected,
                             const std::string &what) {
        folder.Write("lines.txt", text);
        auto fromText = TextFileReader::FromText(text);
        TextFileReader fromFile(folder.path() + "lines.txt");
        for (TextFileReader *in : {&fromText, &fromFile}) {
            const char *source = in == &fromText ? "text" : "file";
            for (const auto &line : expected)
                EXPECT_EQ(in->LineInput(), line) << what << " from " << source << ", line of " << line.size();
            EXPECT_FALSE(in->LineEnded()) << what << " from " << source;
            EXPECT_TRUE(in->AtEnd()) << what << " from " << source;
        }
    };
    for (const auto &ends : mixes) {
        std::string text;
        std::vector<std::string> expected;
        // Line i is filled with the letter 'a' + i and ends with ends[i % size]. In the three-end
        // mix the ends therefore rotate through CR LF, LF and CR.
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
            expected.emplace_back(lengths[i], static_cast<char>('a' + i));
            text += expected.back() + ends[i % ends.size()];
        }
        expected.emplace_back(700, 'z'); // the last line has no line end
        text += expected.back();
        readsAs(text, expected, std::to_string(ends.size()) + " ends");
    }
    // A file is read in blocks of 64 KiB: a CR as a block's last byte, its LF (or not) the next one's first.
    for (const std::string end : {"\r\n", "\r", "\n"}) {
        // 65535 bytes of 'a' place the end's first byte at offset 65535, the last byte of the
        // first 64 KiB block. In the CR LF case, the LF then opens the next block.
        const std::string first(65535, 'a');
        readsAs(first + end + "b\r\nc", {first, "b", "c"}, "end at the block's edge");
    }
}

TEST(TextFileReader, FileBytesRoundTripAndMissingFilesReportTheirNumbers) {
    TestFolder folder;
    {
        // The writer is expected to produce Print's text, a TAB, the printed form " .5 ", the
        // boolean as "True" and a CR LF. Close runs before the reader opens the file.
        TextFileWriter out(folder.path() + "t.dat");
        out.Print("Caf\xe9");
        out.Tab();
        out.PrintNumber(0.5f);
        out.PrintBoolean(true);
        out.EndLine();
        out.Close();
    }
    // The byte 0xE9 passes through unchanged both when writing and when reading.
    EXPECT_EQ(folder.Read("t.dat"), "Caf\xe9\t .5 True\r\n");
    TextFileReader in(folder.path() + "t.dat");
    EXPECT_EQ(in.LineInput(), "Caf\xe9\t .5 True");
    EXPECT_TRUE(in.AtEnd());
    // A missing file in an existing folder reports FileNotFound. A missing folder reports
    // PathNotFound, for the reader and for the writer alike.
    EXPECT_EQ(errorNumberOf([&] { TextFileReader r(folder.path() + "none.dat"); }), VBErr::FileNotFound);
    EXPECT_EQ(errorNumberOf([&] { TextFileReader r(folder.path() + "no/none.dat"); }), VBErr::PathNotFound);
    EXPECT_EQ(errorNumberOf([&] { TextFileWriter w(folder.path() + "no/out.dat"); }), VBErr::PathNotFound);
}

TEST(FreeText, EncodeAndDecodeKeepLineBreaksOnOneLine) {
    // EncodeText changes the string in place and also returns the result. CR, LF and TAB each map
    // to a control byte of their own, so free text fits into one TAB-separated line, and
    // DecodeText restores the original.
    std::string text = "a\r\nb\tc";
    EXPECT_EQ(EncodeText(text), std::string("a\x1e\x1d"
                                            "b\x1f"
                                            "c"));
    EXPECT_EQ(text, std::string("a\x1e\x1d"
                                "b\x1f"
                                "c"));
    EXPECT_EQ(DecodeText(text), "a\r\nb\tc");
    std::string name = "A\tB\r\nC\x7f";
    // TAB, CR, LF and the trailing 0x7F byte each become one space, so CR LF turns into two
    // spaces.
    ReplaceControlCharacters(name);
    EXPECT_EQ(name, "A B  C ");
}
