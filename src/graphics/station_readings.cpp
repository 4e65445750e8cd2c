// Readings of the remote stations beside their airways, with the alarm colours. What a reading does to its
// airway's flow is the poll's (exchange/station_flows.h): a drawing only shows what the model holds.
#include "graphics/graphics_state.h"
#include "graphics/network_drawing.h"
#include "model/Gustrom1.h"
#include "model/units.h"
#include "platform/PictureBox.h"
#include "platform/System.h"

namespace {

constexpr int32_t White = 0xFFFFFF;
constexpr int32_t Red = 0x0000FF; // red in the low byte
constexpr int32_t Blue = 0xFF0000;

} // namespace

void DrawStationReadings(int a) {
    PictureBox *pic = ActivePicture();
    const int s = AirwayStation(a);
    if (pic == nullptr || !StationName.InBounds(s))
        return;
    // A branch-name size of 0 cannot be set: the size in force stays.
    if (NameFontSize > 0)
        pic->FontSize = NameFontSize;
    pic->ForeColor = White;
    pic->CurrentX = LabelX;
    pic->CurrentY = LabelY + LetterWidth;
    pic->Print(StationName(s) + "   " + StationFileText(s, 2));
    // Each line of the block stands one line of its own font below the one before, whatever the font.
    const double line = pic->TextHeight("F");
    double d = LetterWidth + line;
    for (int c = 1; c <= StationChannels; ++c) {
        pic->ForeColor = White;
        pic->CurrentX = LabelX;
        pic->CurrentY = LabelY + d;
        const double v = static_cast<double>(StationReading(s, c)) * StationFactor(s, c);
        if (AlarmsOn != 0) {
            if (StationAlarmLow(s, c) != 0 && v < StationAlarmLow(s, c)) {
                pic->ForeColor = Red;
                if (AlarmBeep == -1)
                    VB::Beep();
            }
            if (StationAlarmHigh(s, c) != 0 && v > StationAlarmHigh(s, c)) {
                pic->ForeColor = Blue;
                if (AlarmBeep == -1)
                    VB::Beep();
            }
        }
        if (!StationChannelAbbrev(s, c).empty()) {
            pic->Print(StationChannelAbbrev(s, c) + "  " + FormatPattern(v, "0.0") +
                       StationChannelUnit(s, c));
            d += line;
        }
    }
}
