// The attribute and layer tools: the right button copies from an airway (or into the new-airway defaults),
// the left button pastes onto an airway or, with a fence, onto every airway inside it.
#include "graphics/drawing.h"
#include "graphics/graphics_state.h"
#include "graphics/mouse.h"
#include "graphics/picking.h"
#include "graphics/projection.h"
#include "graphics/tool_state.h"
#include "graphics/tools.h"
#include "graphics/visible.h"
#include "model/Gustrom1.h"
#include "model/defaults_block.h"
#include "model/geometry.h"
#include "model/undo.h"
#include "model/units.h"
#include "platform/Dialogs.h"
#include "platform/ShellHooks.h"
#include "platform/VBMath.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

// Copies and pastes airway attributes and view layers with the mouse. CopyPasteAttributes and
// CopyPasteLayers run when the button is released. A click picks one airway through
// AirwayAtCursor, and a drag uses the fence from BuildStart to BuildEnd through confirmedFence.
// Only the groups whose AttributeMask bit is clear are copied or pasted. The right button fills
// AttributeBuffer or, while CopyToDefaults is set, the new-airway defaults. The left button writes
// the buffer back through paste, and changeEach makes every paste one undo step. AttributeBuffer
// holds the last copy between clicks. Its flags being 0 is taken to mean nothing has been copied
// yet.
CopiedAttributes AttributeBuffer;

namespace {

// Attribute groups of AttributeMask (a set bit leaves the group out).
enum Attribute { Shape, Wall, Shock, Resistance, Length, Air, Primary, Secondary, DisplayData, Attributes };
// All nine group bits (Shape to DisplayData) set: 2^9 - 1 = 511, so every group is left out.
constexpr int32_t NothingSelected = 511;
constexpr int PastedMessageMs = 400;

constexpr int32_t ShapeBits = AirwayFlag::Rectangular | AirwayFlag::Round | AirwayFlag::Irregular;
constexpr int32_t SurfaceBits = AirwayFlag::SurfaceEntry | AirwayFlag::SurfaceExit;

// The attribute is used as a shift count, so it must be one of the nine group values below
// Attributes.
bool taking(int attribute) {
    return (AttributeMask & (1 << attribute)) == 0;
}

// 1 rectangular, 2 round, 3 irregular; the recalculation's order decides when several bits are set.
int shapeOf(int a) {
    // Irregular is tested before Round, so flags holding both give 3. Flags holding no shape bit
    // give 1.
    const int32_t flags = AirwayFlags(a);
    return (flags & AirwayFlag::Irregular) ? 3 : (flags & AirwayFlag::Round) ? 2 : 1;
}

std::string value(float v, int quantity) {
    return FormatValue(v, quantity, 1, 0);
}

std::string named(const VBArray<std::string> &names, int index) {
    // An index outside the names array gives an empty name instead of failing.
    return names.InBounds(index) ? names(index) : std::string();
}

std::string layerLine(const char *label, int n, const VBArray<std::string> &names) {
    // For example, label "Primary Layer = " and n = 4 give "Primary Layer = 4 : " followed by the
    // fourth name.
    return std::string(label) + std::to_string(n) + " : " + named(names, n);
}

// The information lines that copying to a buffer and to the defaults share.
std::string airText(int32_t flags) {
    if (flags & AirwayFlag::FreshAir)
        return "Airway is in fresh air";
    if (flags & AirwayFlag::ExhaustAir)
        return "Airway is in exhaust air";
    return "Airway is in unspecified air";
}
std::string dataText(int32_t flags) {
    return (flags & AirwayFlag::DataHidden) ? "Data values will be hidden" : "Data values will be shown";
}

// The box text: a heading, a blank line and one line per attribute taken, in the given order.
std::string attributeBox(const std::string &heading, const std::array<std::string, Attributes> &lines,
                         const std::array<int, Attributes> &order) {
    // Lines filled for a group that is not taken are left out here. The callers can therefore fill
    // the Length, Air and DisplayData lines unconditionally.
    std::string text = heading + "\r\n\r\n";
    for (int attribute : order)
        if (taking(attribute))
            text += lines[static_cast<size_t>(attribute)] + "\r\n";
    return text;
}

void copyToDefaults(int a) {
    // Captured before any default changes, so NoteNetworkDefaultsChange can compare against the
    // old settings.
    const std::string before = NetworkDefaultsText();
    std::array<std::string, Attributes> lines;
    const int shape = shapeOf(a);
    const int32_t flags = AirwayFlags(a);
    if (taking(Wall)) {
        (shape == 2 ? DefaultRaiseWallType : DefaultDriveWallType) = AirwayWallType(a);
        const char *label = shape == 1   ? "Drive Wall Type: "
                            : shape == 2 ? "Raise Wall Type: "
                                         : "Airway Wall Type: ";
        lines[Wall] = label + named(WallTypeName, AirwayWallType(a));
    }
    if (taking(Resistance))
        lines[Resistance] = "Resistance Type: " + named(ResistanceTypeName, AirwayResistanceType(a));
    if (taking(Shock)) {
        DefaultShockLength = static_cast<float>(AirwayShockType(a));
        lines[Shock] = "Shock Value: " + named(ShockTypeName, AirwayShockType(a));
    }
    if (taking(Primary)) {
        ActivePrimaryLayer = AirwayPrimaryLayer(a);
        lines[Primary] = layerLine("Primary Layer = ", AirwayPrimaryLayer(a), PrimaryLayerName);
    }
    if (taking(Secondary)) {
        ActiveSecondaryLayer = AirwaySecondaryLayer(a);
        lines[Secondary] = layerLine("Secondary Layer = ", AirwaySecondaryLayer(a), SecondaryLayerName);
    }
    // The sizes are read the same way paste writes them back: for rectangular, size 1 is height
    // and size 2 is width; for irregular, size 1 is perimeter and size 2 is area.
    if (taking(Shape)) {
        if (shape == 1) {
            DefaultDriveHeight = AirwaySize(1, a);
            DefaultDriveWidth = AirwaySize(2, a);
            lines[Shape] = "Dimension " + value(AirwaySize(1, a), 1) + "x" + value(AirwaySize(2, a), 1);
        } else if (shape == 2) {
            DefaultRaiseDiameter = AirwaySize(2, a);
            lines[Shape] = "Diameter " + value(AirwaySize(2, a), 1);
        } else {
            DefaultArea = AirwaySize(2, a);
            DefaultPerimeter = AirwaySize(1, a);
            lines[Shape] = "Area " + value(AirwaySize(2, a), 3) + "x P" + value(AirwaySize(1, a), 1);
        }
    }
    // Length, air and data visibility are only reported here. No default is written for them.
    lines[Length] = (flags & AirwayFlag::FixedLength) ? "Length is fixed" : "Length is unfixed";
    lines[Air] = airText(flags);
    lines[DisplayData] = dataText(flags);
    VB::MsgBox(attributeBox("The following attributes for branch" + VB::Str(a) + " were copied to defaults",
                            lines,
                            {Shape, Wall, Shock, Resistance, Length, Air, Primary, Secondary, DisplayData}));
    // The settings changed: the exit offers to save them, and the network keeps them in its file.
    DefaultsSaved = 0;
    NoteNetworkDefaultsChange(before);
    // Cleared so the next right click copies into the buffer again, unless the option is set anew.
    CopyToDefaults = false;
}

void copyToBuffer(int a) {
    std::array<std::string, Attributes> lines;
    // Only the fields of the groups taken are overwritten. Values copied earlier for the other
    // groups stay in the buffer and are still pasted if those groups are later selected.
    CopiedAttributes &b = AttributeBuffer;
    const int shape = shapeOf(a);
    const int32_t flags = AirwayFlags(a);
    if (taking(Wall)) {
        b.wallType = AirwayWallType(a);
        b.frictionFactor = AirwayFrictionFactor(a);
        lines[Wall] =
            std::string(shape == 1 ? "Drive Wall Friction Factor: " : "Raise Wall Friction Factor: ") +
            named(WallTypeName, b.wallType) + "  " + value(b.frictionFactor, 10);
    }
    if (taking(Resistance)) {
        b.resistanceType = AirwayResistanceType(a);
        b.resistance = AirwayResistance(a);
        lines[Resistance] = "Resistance Type: " + named(ResistanceTypeName, b.resistanceType);
    }
    if (taking(Shock)) {
        b.shockType = AirwayShockType(a);
        b.shockLength = AirwayShockLength(a);
        lines[Shock] = "Shock Value: " + named(ShockTypeName, b.shockType);
    }
    if (taking(Primary)) {
        b.primaryLayer = AirwayPrimaryLayer(a);
        lines[Primary] = layerLine("Primary Layer = ", b.primaryLayer, PrimaryLayerName);
    }
    if (taking(Secondary)) {
        b.secondaryLayer = AirwaySecondaryLayer(a);
        lines[Secondary] = layerLine("Secondary Layer = ", b.secondaryLayer, SecondaryLayerName);
    }
    if (taking(Shape)) {
        // The buffer's shape stays 0 until a copy includes Shape, and paste skips the shape group
        // while it is 0.
        b.shape = shape;
        if (shape == 1) {
            b.height = AirwaySize(1, a);
            b.width = AirwaySize(2, a);
            lines[Shape] = "Dimension " + value(b.height, 1) + " x " + value(b.width, 1);
        } else if (shape == 2) {
            b.diameter = AirwaySize(2, a);
            lines[Shape] = "Diameter " + value(b.diameter, 1);
        } else {
            b.area = AirwaySize(2, a);
            b.perimeter = AirwaySize(1, a);
            lines[Shape] = "Area " + value(b.area, 3) + " x Perimeter " + value(b.perimeter, 1);
        }
    }
    // The whole flag word is kept except the surface bits. This also makes flags non-zero, which
    // the paste paths take as proof that a copy exists.
    b.flags = flags & ~SurfaceBits;
    if (flags & AirwayFlag::FixedLength) {
        // The length value is refreshed only when the source's length is fixed. Otherwise the
        // earlier value is kept.
        b.fixedLength = AirwayLength(a);
        lines[Length] = "Length is fixed to  " + value(b.fixedLength, 1);
    } else {
        lines[Length] = "Length is unfixed";
    }
    lines[Air] = airText(flags);
    lines[DisplayData] = dataText(flags);
    VB::MsgBox(attributeBox(
        "The following attributes for branch" + VB::Str(AirwayNumber(a)) + " were copied for future pasting",
        lines, {Shape, Resistance, Wall, Shock, Length, Air, Primary, Secondary, DisplayData}));
}

// Takes the flag bits `bits` from the buffer.
void takeBits(int a, int32_t bits) {
    // Only `bits` change. For example, with bits = FixedLength, the target's own FixedLength bit
    // is replaced by the buffer's, and every other bit is kept.
    AirwayFlags(a) = (AirwayFlags(a) & ~bits) | (AttributeBuffer.flags & bits);
}

void paste(int a) {
    const CopiedAttributes &b = AttributeBuffer;
    // The shape carries its own bits and the services deduction, nothing else of the source's flags.
    if (taking(Shape) && b.shape != 0) {
        // The buffer's shape bits are first taken and then cleared, so the only lasting effect of
        // this call is the Services bit. The lines below set exactly one shape bit from the
        // buffer's shape.
        takeBits(a, ShapeBits | AirwayFlag::Services);
        AirwayFlags(a) &= ~ShapeBits;
        if (b.shape == 1) {
            AirwaySize(1, a) = b.height;
            AirwaySize(2, a) = b.width;
            AirwayFlags(a) |= AirwayFlag::Rectangular;
        } else if (b.shape == 2) {
            // A round airway keeps only its diameter, in size 2. Size 1 is zeroed.
            AirwaySize(1, a) = 0;
            AirwaySize(2, a) = b.diameter;
            AirwayFlags(a) |= AirwayFlag::Round;
        } else {
            AirwaySize(1, a) = b.perimeter;
            AirwaySize(2, a) = b.area;
            AirwayFlags(a) |= AirwayFlag::Irregular;
        }
    }
    if (taking(Wall)) {
        AirwayWallType(a) = b.wallType;
        AirwayFrictionFactor(a) = b.frictionFactor;
    }
    if (taking(Resistance)) {
        AirwayResistanceType(a) = b.resistanceType;
        AirwayResistance(a) = b.resistance;
    }
    if (taking(Shock)) {
        AirwayShockType(a) = b.shockType;
        AirwayShockLength(a) = b.shockLength;
    }
    if (taking(Length))
        takeBits(a, AirwayFlag::FixedLength);
    if (taking(Air))
        takeBits(a, AirwayFlag::FreshAir | AirwayFlag::ExhaustAir);
    if (taking(Primary))
        AirwayPrimaryLayer(a) = std::abs(b.primaryLayer);
    if (taking(Secondary))
        AirwaySecondaryLayer(a) = std::abs(b.secondaryLayer);
    if (taking(DisplayData))
        takeBits(a, AirwayFlag::DataHidden);
    // Runs once after every group has been written, so it sees the finished combination and not a
    // partly pasted airway.
    CalcAirway(a);
}

// Applies a change to each airway, recorded before and after, as one undo step.
template <typename F> void changeEach(const std::vector<int> &airways, F change) {
    // Changing is called before each change so the step holds the airway's prior state. Close ends
    // the step, so a whole fence paste is undone at once.
    UndoStepRecorder step;
    for (int a : airways) {
        step.Changing(a);
        change(a);
    }
    step.Close();
}

// The fence's airways after its question; empty when nothing is inside or the answer is No.
std::vector<int> confirmedFence(const std::string &question, const std::string &title) {
    // Rounded half to even and clamped into int32 range for the integer fence test. AirwaysInFence
    // below gets the unrounded corners.
    const auto rounded = [](float v) { return VB::ClampToInt<int32_t>(VB::RoundHalfEven(v)); };
    // FenceHoldsAirways redraws on its own when nothing is inside, so this path returns without a
    // redraw.
    if (!FenceHoldsAirways(rounded(BuildStartX), rounded(BuildStartY), rounded(BuildEndX),
                           rounded(BuildEndY)))
        return {};
    if (VB::MsgBox(question, VB::vbYesNo | VB::vbQuestion, title) != VB::vbYes) {
        // The redraw runs only on a No answer, before the empty result is returned.
        Redraw();
        return {};
    }
    return AirwaysInFence(BuildStartX, BuildStartY, BuildEndX, BuildEndY);
}

void pasteLayers(int a) {
    // A layer of 0 or below leaves the airway's layer unchanged.
    if (ActivePrimaryLayer > 0)
        AirwayPrimaryLayer(a) = std::abs(ActivePrimaryLayer);
    if (ActiveSecondaryLayer > 0)
        AirwaySecondaryLayer(a) = std::abs(ActiveSecondaryLayer);
}

} // namespace

void CopyPasteAttributes() {
    // Acts only while the tool's button is held and a drawing window is active.
    if (!ButtonHeld || ActivePicture() == nullptr)
        return;
    if (AttributeMask == NothingSelected) {
        VB::MsgBox("No copy/paste attributes have been selected !");
        return;
    }
    // A release that is not a click is a drag, so the attributes are pasted over the fence.
    if (!ReleaseIsClick()) {
        if (AttributeBuffer.flags == 0) {
            VB::MsgBox("Use the right mouse button to copy attributes from an airway first !");
            PickedAirway = 0;
            Redraw();
            return;
        }
        const std::vector<int> fenced = confirmedFence(
            "Are you sure you want to paste the copied attributes to all airways within the fence?",
            "Fence Paste");
        if (fenced.empty())
            return;
        changeEach(fenced, paste);
        PickedAirway = 0;
        SetVisibleAirways();
        RotateView();
        Redraw();
        return;
    }
    const int a = AirwayAtCursor();
    if (a == 0)
        return;
    // The right button goes to the defaults only while CopyToDefaults is set. Every other click
    // path clears that option.
    if (MouseButton == 2 && CopyToDefaults) {
        copyToDefaults(a);
        PickedAirway = 0;
        return;
    }
    CopyToDefaults = false;
    if (MouseButton == 2) {
        copyToBuffer(a);
    } else if (AttributeBuffer.flags == 0) {
        VB::MsgBox(
            "Paste attributes must first be copied from an existing branch by using the right mouse button");
    } else {
        // Even a single airway goes through changeEach, so it can be undone like a fence paste.
        changeEach({a}, paste);
        Shell().ShowMessageWindow("\r\n\r\nAttributes pasted to Branch" + VB::Str(AirwayNumber(a)),
                                  PastedMessageMs);
        SetVisibleAirways();
        RotateView();
    }
    PickedAirway = 0;
    Redraw();
}

// Unlike the attribute tool, there is no attribute mask here: both layers are always copied or
// pasted.
void CopyPasteLayers() {
    if (!ButtonHeld || ActivePicture() == nullptr)
        return;
    if (ReleaseIsClick()) {
        const int a = AirwayAtCursor();
        // The right button copies the airway's layers into the active layers, and any other button
        // pastes them. A click on empty space only clears the pick.
        if (a != 0 && MouseButton == 2) {
            ActivePrimaryLayer = AirwayPrimaryLayer(a);
            ActiveSecondaryLayer = AirwaySecondaryLayer(a);
            VB::MsgBox("Primary Layer Default = " + named(PrimaryLayerName, ActivePrimaryLayer) + " (" +
                       std::to_string(ActivePrimaryLayer) +
                       ")\r\nSecondary Layer Default = " + named(SecondaryLayerName, ActiveSecondaryLayer) +
                       " (" + std::to_string(ActiveSecondaryLayer) + ")");
        } else if (a != 0) {
            changeEach({a}, pasteLayers);
            Shell().ShowMessageWindow("\r\n\r\nLayers pasted to branch" + VB::Str(a), PastedMessageMs);
        }
        PickedAirway = 0;
    } else {
        const std::vector<int> fenced = confirmedFence(
            "Are you sure you want to change all airway view layers within the fence ?", "Fence Tag");
        if (fenced.empty())
            return;
        // On the fence path PickedAirway is left as it was. Both paths then refresh visibility and
        // the view.
        changeEach(fenced, pasteLayers);
    }
    SetVisibleAirways();
    RotateView();
    Redraw();
}
