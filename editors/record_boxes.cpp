// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_boxes.h"

#include <stdexcept>
#include <vector>

namespace kavrell {

namespace {

using namespace controls;

// One row ties a record offset to the control that shows that field.
struct OffsetBox {
    int offset;
    ControlId box;
};

// clang-format off
constexpr OffsetBox kBoxes[] = {
    {field::kClassCode, WART(15)},     {field::kSoftAttack, WART(7)},
    {field::kHardAttack, WART(8)},     {field::kAirAttack, WART(9)},
    {field::kNavalAttack, WART(10)},   {field::kGroundDefence, WART(11)},
    {field::kAirDefence, WART(12)},    {field::kCloseDefence, WART(13)},
    {field::kTargetType, TARtyp},      {field::kBombersFirst, WART(16)},
    {field::kBombersSecond, WART(17)}, {field::kInitiative, WART(6)},
    {field::kRange, WART(5)},          {field::kSpotting, WART(4)},
    {field::kLandAir, LA},             {field::kMove, WART(18)},
    {field::kMovement, WART(3)},       {field::kMaxFuel, WART(2)},
    {field::kMaxAmmo, WART(1)},        {field::kCost, WART(0)},
    {field::kImage, IMnr},             {field::kAnimation, AMnr},
    {field::kFirstMonth, FIRSTM},      {field::kFirstYear, FIRSTY},
    {field::kLastYear, LASTY},         {field::kTransport, TRop},
};
// clang-format on

const RecordField& fieldAt(int offset) {
    // This is a linear search over recordFields. An offset in kBoxes that matches no field is a
    // programming error, so it throws logic_error rather than a user Failure.
    for (const RecordField& field : recordFields())
        if (field.offset == offset)
            return field;
    throw std::logic_error("no record field at offset " + std::to_string(offset));
}

// The result keeps the order of the rows in kBoxes, and each entry refers to the RecordField found
// for its offset.
std::vector<FieldBox> joinBoxesToFields() {
    std::vector<FieldBox> joined;
    for (const OffsetBox& row : kBoxes)
        joined.push_back({fieldAt(row.offset), row.box});
    return joined;
}

} // namespace

std::span<const FieldBox> fieldBoxes() {
    // The vector is built once, on the first call. If the build throws, the static stays
    // uninitialised and the next call tries again.
    static const std::vector<FieldBox> boxes = joinBoxesToFields();
    // The span views the static vector, so it stays valid for the rest of the run.
    return boxes;
}

} // namespace kavrell
