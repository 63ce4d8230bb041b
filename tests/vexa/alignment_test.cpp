#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vexa/oalignment.h"
#include "vexa/onode.h"
#include "vexa/ostop.h"

namespace {

using vexa::AlignmentStep;
using vexa::OAlignment;
using vexa::OApertureStop;
using vexa::OAxisAlignment;
using vexa::OEntrancePupil;
using vexa::OSpaceAlignment;
using vexa::OStop;

void expectSteps(const std::vector<AlignmentStep>& steps, const std::vector<AlignmentStep>& expected,
                 const char* name)
{
    ASSERT_EQ(steps.size(), expected.size()) << name;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].axis, expected[i].axis) << name << " step " << i;
        EXPECT_EQ(steps[i].value, expected[i].value) << name << " step " << i;
    }
}

TEST(Alignment, SpaceAlignmentStartsAsIdentityWithOneAxialStep)
{
    const OSpaceAlignment a;
    expectSteps(a.steps, {{3, 0.0}}, "new");
    ASSERT_EQ(a.rotation.rows, 3);
    ASSERT_EQ(a.rotation.columns, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(a.rotation.at(i, j), i == j ? 1.0 : 0.0);
    ASSERT_EQ(a.shift.rows, 3);
    ASSERT_EQ(a.shift.columns, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.shift.at(i, 0), 0.0);
}

TEST(Alignment, SpaceThicknessIsTheFirstAxialStepOrAnAppendedOne)
{
    struct Case {
        const char* name;
        std::vector<AlignmentStep> steps;
        std::vector<AlignmentStep> after; // steps after writing 12.5 through thickness
    };
    const Case cases[] = {
        {"single axial step", {{3, 0.0}}, {{3, 12.5}}},
        {"axial step after others", {{1, 2.0}, {3, 4.0}, {-1, 0.1}}, {{1, 2.0}, {3, 12.5}, {-1, 0.1}}},
        {"first of two axial steps", {{3, 1.0}, {3, 2.0}}, {{3, 12.5}, {3, 2.0}}},
        {"no axial step", {{1, 2.0}, {-2, 0.1}}, {{1, 2.0}, {-2, 0.1}, {3, 12.5}}},
        {"a rotation about z is not a shift", {{-3, 0.2}}, {{-3, 0.2}, {3, 12.5}}},
        {"empty", {}, {{3, 12.5}}},
    };
    for (const Case& c : cases) {
        OSpaceAlignment a;
        a.steps = c.steps;
        OAlignment& base = a;
        base.thickness() = 12.5;
        EXPECT_EQ(base.thickness(), 12.5) << c.name;
        expectSteps(a.steps, c.after, c.name);
    }
}

TEST(Alignment, SpaceResetZeroesEverythingAndThicknessAppendsOnce)
{
    OSpaceAlignment a;
    a.shift.at(0, 0) = 4.0;
    a.steps.push_back({1, 2.0});
    a.reset();
    EXPECT_TRUE(a.steps.empty());
    ASSERT_EQ(a.rotation.rows, 3);
    ASSERT_EQ(a.rotation.columns, 3);
    ASSERT_NE(a.rotation.data, nullptr);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(a.rotation.at(i, j), 0.0);
        EXPECT_EQ(a.shift.at(i, 0), 0.0);
    }
    EXPECT_EQ(a.thickness(), 0.0);
    EXPECT_EQ(a.thickness(), 0.0);
    expectSteps(a.steps, {{3, 0.0}}, "after reset");
}

TEST(Alignment, Separation)
{
    OSpaceAlignment a;
    a.shift.at(0, 0) = 3.0;
    a.shift.at(1, 0) = 4.0;
    a.thickness() = 100.0; // the axial step is not the shift vector
    EXPECT_DOUBLE_EQ(a.separation(), 5.0);

    OAxisAlignment axial;
    axial.thickness() = -7.25;
    EXPECT_EQ(axial.separation(), -7.25);
}

TEST(Alignment, ClonesKeepTheClassAndAreIndependent)
{
    OSpaceAlignment space;
    space.steps = {{1, 2.0}, {3, 6.0}};
    space.rotation.at(0, 1) = 0.5;
    std::unique_ptr<OAlignment> copy(space.clone());
    auto* s = dynamic_cast<OSpaceAlignment*>(copy.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->thickness(), 6.0);
    EXPECT_EQ(s->rotation.at(0, 1), 0.5);
    s->thickness() = 1.0;
    s->rotation.at(0, 1) = 9.0;
    EXPECT_EQ(space.thickness(), 6.0);
    EXPECT_EQ(space.rotation.at(0, 1), 0.5);

    OAxisAlignment axial;
    axial.thickness() = 3.5;
    std::unique_ptr<OAlignment> axialCopy(axial.clone());
    EXPECT_NE(dynamic_cast<OAxisAlignment*>(axialCopy.get()), nullptr);
    EXPECT_EQ(axialCopy->thickness(), 3.5);
    axialCopy->reset();
    EXPECT_EQ(axialCopy->thickness(), 0.0);
    EXPECT_EQ(axial.thickness(), 3.5);
}

TEST(Stop, ResetAndCloneOfEachClass)
{
    vexa::ONode carrier; // on the stack: a delete through the stop would be reported
    OApertureStop aperture;
    aperture.kind = 'z';
    aperture.aperture = 0.25;
    aperture.node = &carrier;
    std::unique_ptr<OStop> apertureCopy(aperture.clone());
    auto* ac = dynamic_cast<OApertureStop*>(apertureCopy.get());
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->kind, 'z');
    EXPECT_EQ(ac->aperture, 0.25);
    EXPECT_EQ(ac->node, &carrier);
    aperture.reset();
    EXPECT_EQ(aperture.kind, 'd');
    EXPECT_EQ(aperture.aperture, 0.0);
    EXPECT_EQ(aperture.node, nullptr);

    OEntrancePupil pupil;
    pupil.kind = 'p';
    pupil.aperture = 12.0;
    pupil.position = -40.0;
    std::unique_ptr<OStop> pupilCopy(pupil.clone());
    auto* pc = dynamic_cast<OEntrancePupil*>(pupilCopy.get());
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->kind, 'p');
    EXPECT_EQ(pc->aperture, 12.0);
    EXPECT_EQ(pc->position, -40.0);
    EXPECT_EQ(dynamic_cast<OApertureStop*>(pupilCopy.get()), nullptr);
    pupil.reset();
    EXPECT_EQ(pupil.kind, 'd');
    EXPECT_EQ(pupil.position, 0.0);

    OStop plain;
    plain.kind = 'p';
    std::unique_ptr<OStop> plainCopy(plain.clone());
    EXPECT_EQ(plainCopy->kind, 'p');
    EXPECT_EQ(dynamic_cast<OApertureStop*>(plainCopy.get()), nullptr);
    EXPECT_EQ(dynamic_cast<OEntrancePupil*>(plainCopy.get()), nullptr);
}

} // namespace
