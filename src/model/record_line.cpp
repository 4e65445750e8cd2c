#include "model/record_line.h"

#include "model/Gustrom1.h"
#include "model/geometry.h"
#include "model/line_shapes.h"
#include "model/text_files.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "platform/VBError.h"
#include "platform/VBMath.h"

#include <algorithm>

namespace {

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

// The text without blanks at either end and without control characters, stored back into the slot.
template <std::size_t N> std::string_view storeTrimmed(FixedString<N> &stored) {
    const std::string &padded = stored.str();
    const auto last = padded.find_last_not_of(' ');
    if (last == std::string::npos)
        return {};
    // Most names are already clean and start without a blank: the slot then stays as it is.
    const std::string_view used = std::string_view(padded).substr(0, last + 1);
    if (used.front() != ' ' && std::none_of(used.begin(), used.end(), isControl))
        return used;
    std::string text(used);
    ReplaceControlCharacters(text);
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        text.clear();
    else
        text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    stored = text;
    return std::string_view(stored.str()).substr(0, text.size());
}

template <std::size_t N> void storeText(FixedString<N> &stored, const std::string &field) {
    if (std::none_of(field.begin(), field.end(), isControl)) {
        stored = field;
        return;
    }
    std::string text = field;
    ReplaceControlCharacters(text);
    stored = text;
}

void tab(std::string &line) {
    line += '\t';
}

// The name of field n (from 1), as the heading and the messages give it.
const char *fieldName(int n) {
    return Shapes::AirwayRecord.fields[static_cast<std::size_t>(n - 1)].name;
}

// A record line's fields as the record line's own conversions read them: the lenient value, the strict one
// (VBError 13 when the field is no number) and whether a field is there at all.
struct SplitFieldsSource {
    const VBArray<std::string> &f;
    const std::string &text(int n) const { return f(n); }
    double strict(int n) const { return StrictValue(f(n)); }
    double lenient(int n) const { return LenientValue(f(n)); }
    bool present(int n) const { return !f(n).empty(); }
};

// The fields of a line whose whole shape was checked: every number is found once, and a measured field
// holds one (an overflow reads as 0).
struct CheckedSource {
    SplitLine &f;
    std::string text(int n) const { return std::string(f(n)); }
    double strict(int n) const { return f.Value(n); }
    double lenient(int n) const { return f.Value(n); }
    bool present(int n) const { return f.Form(n) != EmptyField; }
};

// Stores the fields of a record into slot a in table order. A measured field that fails names itself: "its
// Quantity is not a number", "its X1 is too large"; the fields before it stay stored.
template <typename Source> void storeRecord(const Source &src, int a, float version) {
    const auto strictAs = [&](int n, auto narrow) {
        const auto named = [&](const char *what) { return "its " + std::string(fieldName(n)) + what; };
        double v = 0;
        try {
            v = src.strict(n);
        } catch (const VBError &) {
            throw VBError(VBErr::TypeMismatch, named(" is not a number"));
        }
        try {
            return narrow(v);
        } catch (const VBError &) {
            throw VBError(VBErr::Overflow, named(" is too large"));
        }
    };
    auto strictLong = [&](int n) { return strictAs(n, StrictLong); };
    auto strictSingle = [&](int n) { return strictAs(n, StrictSingle); };
    auto lenient = [&](int n) { return src.lenient(n); };
    auto present = [&](int n) { return src.present(n); };

    storeText(AirwayStartName(a), src.text(1));
    storeText(AirwayEndName(a), src.text(2));
    storeText(AirwayName(a), src.text(3));
    AirwayStartKey(a) = VB::ClampToInt<Currency>(VB::RoundHalfEven(lenient(4) * CurrencyScale));
    AirwayEndKey(a) = VB::ClampToInt<Currency>(VB::RoundHalfEven(lenient(5) * CurrencyScale));
    for (int c = 1; c <= 3; ++c)
        AirwayStart(c, a) = strictLong(5 + c);
    for (int c = 1; c <= 3; ++c)
        AirwayEnd(c, a) = strictLong(8 + c);
    AirwaySize(1, a) = strictSingle(12);
    AirwaySize(2, a) = strictSingle(13);
    AirwayFlags(a) = OneShape(LenientLong(lenient(14)));
    AirwayResistanceType(a) = LenientInteger(lenient(15));
    // Files up to 2.0 marked a typed resistance with 10.
    if (AirwayResistanceType(a) == 10 && version <= 2.0f)
        AirwayResistanceType(a) = TypedPreset;
    AirwayShockType(a) = LenientInteger(lenient(16));
    AirwayWallType(a) = LenientInteger(lenient(17));
    AirwayFrictionFactor(a) = strictSingle(18);
    // Files before 2.9 marked a typed friction factor with 10 and a typed shock length with 6.
    if (AirwayWallType(a) == 10 && version < 2.9f)
        AirwayWallType(a) = TypedPreset;
    if (AirwayShockType(a) == 6 && version < 2.9f)
        AirwayShockType(a) = TypedPreset;
    AirwayShockLength(a) = strictSingle(19);
    storeText(AirwayComment(a), src.text(20));
    AirwayResistance(a) = strictSingle(21);
    AirwayFlow(a) = strictSingle(22);
    AirwayFan(a) = LenientInteger(lenient(23));
    AirwayFanCount(a) = LenientInteger(lenient(24));
    AirwayLength(a) = strictSingle(25);
    if (present(26))
        AirwayPressure(a) = strictSingle(26);
    if (present(27))
        AirwayContaminant(a) = strictSingle(27);
    if (present(28))
        AirwayPrimaryLayer(a) = LenientInteger(lenient(28));
    if (present(29))
        AirwaySecondaryLayer(a) = LenientInteger(lenient(29));
    if (present(30))
        AirwayStartPressure(a) = strictSingle(30);
    if (present(31))
        AirwayEndPressure(a) = strictSingle(31);
    AirwayUndoStamp(a) = LenientLong(lenient(32));
    AirwayNumber(a) = LenientLong(lenient(33));
    AirwayIconPosition(a) = LenientSingle(lenient(34));
    AirwayStation(a) = LenientInteger(lenient(35));
    AirwayParallelCount(a) = LenientInteger(lenient(36));
    AirwayCurvePercent(a) = LenientInteger(lenient(37));
    AirwaySmoke(1, a) = LenientInteger(lenient(38));
    AirwaySmoke(2, a) = LenientInteger(lenient(39));
}

} // namespace

std::string AirwayHeadingLine(char separator) {
    std::string line;
    for (const FieldShape &field : Shapes::AirwayHeading.fields) {
        if (!line.empty())
            line += separator;
        line += field.name;
    }
    return line;
}

std::string &AirwayLine(std::string &line, int a, bool undoStamp) {
    return AirwayLine(line, a, undoStamp, VB::LocaleDecimalSeparator());
}

std::string &AirwayLine(std::string &line, int a, bool undoStamp, char sep) {
    line.clear();
    line += storeTrimmed(AirwayStartName(a));
    tab(line);
    line += storeTrimmed(AirwayEndName(a));
    tab(line);
    line += storeTrimmed(AirwayName(a));
    line += "\t\t\t";
    for (int c = 1; c <= 3; ++c) {
        AppendNumberText(line, AirwayStart(c, a));
        tab(line);
    }
    for (int c = 1; c <= 3; ++c) {
        AppendNumberText(line, AirwayEnd(c, a));
        tab(line);
    }
    auto single = [&](float x) {
        AppendStoredNumber(line, x, sep);
        tab(line);
    };
    auto whole = [&](int32_t x) {
        AppendNumberText(line, x);
        tab(line);
    };
    single(AirwaySize(1, a));
    single(AirwaySize(2, a));
    whole(AirwayFlags(a));
    whole(AirwayResistanceType(a));
    whole(AirwayShockType(a));
    whole(AirwayWallType(a));
    single(AirwayFrictionFactor(a));
    single(AirwayShockLength(a));
    line += storeTrimmed(AirwayComment(a));
    tab(line);
    // A resistance worked out from the sizes is worked out again at every load: it is written as it always
    // was, so that a network saved again gives the same file. Every other single reads back as it was.
    if (AirwayResistanceType(a) == TypedPreset) {
        single(AirwayResistance(a));
    } else {
        AppendNumberText(line, AirwayResistance(a), sep);
        tab(line);
    }
    single(AirwayFlow(a));
    whole(AirwayFan(a));
    whole(AirwayFanCount(a));
    single(AirwayLength(a));
    single(AirwayPressure(a));
    single(AirwayContaminant(a));
    whole(AirwayPrimaryLayer(a));
    whole(AirwaySecondaryLayer(a));
    single(AirwayStartPressure(a));
    single(AirwayEndPressure(a));
    whole(undoStamp ? AirwayUndoStamp(a) : 0);
    whole(AirwayNumber(a));
    single(AirwayIconPosition(a));
    whole(AirwayStation(a));
    whole(AirwayParallelCount(a));
    whole(AirwayCurvePercent(a));
    whole(AirwaySmoke(1, a));
    whole(AirwaySmoke(2, a));
    return line;
}

std::string AirwayLine(int airway) {
    std::string line;
    line.reserve(256);
    return AirwayLine(line, airway);
}

void AirwayFromRecord(std::string_view line, int a, float version) {
    if (a > MaxAirways) {
        VB::MsgBox("Insufficient memory for undo function - please increase file size in defaults",
                   VB::vbOKOnly);
        AirwayCount = MaxAirways;
        return;
    }
    if (a < 0)
        throw VBError(VBErr::SubscriptOutOfRange, "subscript out of range");
    SplitFields(version, line, LineFields);
    storeRecord(SplitFieldsSource{LineFields}, a, version);
}

RecordRead ReadAirwayRecord(SplitLine &fields, int a, float version) {
    RecordRead read;
    if (!fields.Fits(Shapes::AirwayRecord, version)) {
        read.outcome = RecordRead::NoShape;
        return read;
    }
    try {
        storeRecord(CheckedSource{fields}, a, version);
    } catch (const VBError &e) {
        read.outcome = RecordRead::Refused;
        read.why = e.what();
        return read;
    }
    // A stored Quantity is a start value and a result, except where the flow is fixed.
    if (fields.Form(22) == InfiniteField) {
        if ((AirwayFlags(a) & AirwayFlag::FixedFlow) != 0) {
            read.outcome = RecordRead::Refused;
            read.why = "its fixed Quantity is an overflow";
        } else {
            read.flowOverflow = true;
        }
    }
    return read;
}
