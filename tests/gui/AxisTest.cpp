/*
 * Checks that an axis maps values to pixels, linearly or logarithmically, in both directions, and
 * that a canvas built from one axis adds its display scale on top. Each parameterised case gives
 * an axis, a scale, a value and the expected physical pixel. The case is checked on all three
 * canvas axes, through the canvas inverse on X, and again through the bare axis multiplied by the
 * scale. A second test checks that the axis reads its public fields at call time and that a copy
 * keeps its own fields.
 */
#include "GuiTestHelpers.h"
#include "Plot/TwoDCanvas.h"

#include <gtest/gtest.h>

using tavlin::test::CaseName;

namespace
{
struct MappingCase
{
    const char* name;
    Axis axis;
    float scale;
    float value;
    float physicalPixel;
};

std::ostream& operator<< (std::ostream& os, const MappingCase& c) { return os << c.name; }

class AxisMapping : public testing::TestWithParam<MappingCase>
{
};

TEST_P (AxisMapping, MapsBothWaysOnEveryAxisOfTheCanvas)
{
    const auto& c = GetParam();
    TwoDCanvas canvas (c.axis, c.axis, c.axis);
    canvas.setScale (c.scale);

    // The tolerance is relative plus a small absolute floor, so the 1560-pixel case allows 1e-3 *
    // 1560 + 1e-3 = 1.561 pixels, while pixel 40 allows about 0.041.
    const auto pixelTolerance = 1e-3f * std::abs (c.physicalPixel) + 1e-3f;
    EXPECT_NEAR (canvas.getX (c.value), c.physicalPixel, pixelTolerance);
    EXPECT_NEAR (canvas.getY (c.value), c.physicalPixel, pixelTolerance);
    EXPECT_NEAR (canvas.getY2 (c.value), c.physicalPixel, pixelTolerance);

    EXPECT_NEAR (canvas.getInvX (c.physicalPixel), c.value, 1e-4f * std::abs (c.value) + 1e-5f);

    // The canvas scale lives outside the axis: the axis itself stays in logical pixels.
    EXPECT_NEAR (c.axis.get (c.value) * c.scale, c.physicalPixel, pixelTolerance);
    EXPECT_NEAR (c.axis.inverseGet (c.physicalPixel / c.scale), c.value, 1e-4f * std::abs (c.value) + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, AxisMapping,
    testing::Values (MappingCase { "linearMiddle", Axis (40, 780, 0.0f, 0.1f, false, 1), 1.0f, 0.05f, 410.0f },
                     MappingCase { "linearStart", Axis (40, 780, 0.0f, 0.1f, false, 1), 1.0f, 0.0f, 40.0f },
                     MappingCase { "logStart", Axis (40, 780, 20.0f, 20000.0f, true, 1), 1.0f, 20.0f, 40.0f },
                     MappingCase { "logEnd", Axis (40, 780, 20.0f, 20000.0f, true, 1), 1.0f, 20000.0f, 780.0f },
                     MappingCase { "logGeometricMiddle", Axis (40, 780, 20.0f, 20000.0f, true, 1), 1.0f, 632.4555f, 410.0f },
                     MappingCase { "verticalTop", Axis (580, 20, -1.0f, 1.0f, false, 1), 1.0f, 1.0f, 20.0f },
                     MappingCase { "verticalBottom", Axis (580, 20, -1.0f, 1.0f, false, 1), 1.0f, -1.0f, 580.0f },
                     MappingCase { "verticalZero", Axis (580, 20, -1.0f, 1.0f, false, 1), 1.0f, 0.0f, 300.0f },
                     MappingCase { "scaledLinear", Axis (40, 780, 0.0f, 0.1f, false, 1), 2.0f, 0.05f, 820.0f },
                     MappingCase { "scaledLog", Axis (40, 780, 20.0f, 20000.0f, true, 1), 2.0f, 20000.0f, 1560.0f },
                     MappingCase { "scaledVertical", Axis (580, 20, -1.0f, 1.0f, false, 1), 1.5f, 1.0f, 30.0f }),
    CaseName {});

TEST (Axis, FollowsFieldsWrittenByItsOwner)
{
    // resized() stores new pixel ranges and displays store the value range directly.
    Axis axis (0, 100, 0.0f, 1.0f, false, 1);
    // With the pixel range 0..200 and the value range 0..2, value 1 lands at 1 / 2 * 200 = 100.
    axis.endPixel = 200;
    axis.endValue = 2.0f;
    EXPECT_FLOAT_EQ (axis.get (1.0f), 100.0f);

    // The copy keeps startPixel 0, so moving the original's start to 50 must not move the copy's
    // mapping away from 100.
    Axis copy = axis;
    axis.startPixel = 50;
    EXPECT_FLOAT_EQ (copy.get (1.0f), 100.0f);
}
} // namespace
