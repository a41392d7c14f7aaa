#include "dw/row_sides.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace rt;

namespace {

// The sides read back, one flag a row.
std::vector<bool> flags(const RowSides &sides)
{
    std::vector<bool> out;
    for (size_t i = 0; i < sides.size(); ++i)
        out.push_back(sides.isShown(i));
    return out;
}

// Row `at` of one side of `model`, as the store's order places it.
size_t placeIn(const std::vector<bool> &model, bool shown, size_t at)
{
    for (size_t i = 0; i < model.size(); ++i) {
        if (model[i] == shown && at-- == 0)
            return i;
    }
    return model.size();
}

} // namespace

TEST(RowSides, RowsComeInRightAfterTheRowOfTheirSideBeforeThem)
{
    // Shown rows s0 s1, hidden h0 h1, in the order s0 h0 s1 h1.
    const auto start = [] {
        RowSides sides;
        sides.assign(0, 0);
        sides.insert(true, 0, 2);  // s0 s1
        sides.insert(false, 0, 2); // h0 h1 s0 s1
        sides.erase(true, 0);      // h0 h1 s1
        sides.insert(true, 0, 1);  // s0 h0 h1 s1
        sides.erase(false, 1);     // s0 h0 s1
        sides.insert(false, 1, 1); // s0 h0 s1 h1
        return sides;
    };
    struct Case
    {
        bool shown;
        size_t at, count;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {true, 0, 2, {true, true, true, false, true, false}},    // before every row
        {true, 1, 1, {true, true, false, true, false}},          // after s0, before the hidden h0
        {true, 2, 1, {true, false, true, false, true}},          // after every row
        {false, 1, 2, {true, false, false, false, true, false}}, // after h0, before s1
        {false, 0, 1, {false, true, false, true, false}},        // before every row
        {false, 2, 1, {true, false, true, false, false}},        // at the end
    };
    EXPECT_EQ(flags(start()), (std::vector<bool>{true, false, true, false}));
    for (const Case &c : cases) {
        RowSides sides = start();
        sides.insert(c.shown, c.at, c.count);
        EXPECT_EQ(flags(sides), c.expected) << c.shown << " " << c.at << " " << c.count;
        size_t shown = 0;
        for (const bool s : c.expected)
            shown += s;
        EXPECT_TRUE(sides.fits(shown, c.expected.size() - shown));
        EXPECT_FALSE(sides.fits(shown + 1, c.expected.size() - shown - 1));
    }
}

// Many rows, across the words' edges: rows put in and taken out in runs of every length, and
// the sides written anew word by word, as a model of one flag a row has them.
TEST(RowSides, KeepsEveryRowsSideThroughRowsComingAndGoing)
{
    std::mt19937 random(7);
    RowSides sides;
    sides.assign(70, 60);
    std::vector<bool> model(70, true);
    model.resize(130, false);
    for (int step = 0; step < 400; ++step) {
        const bool shown = random() % 2;
        size_t ofSide = 0;
        for (const bool s : model)
            ofSide += s == shown;
        if (random() % 3 == 0 && ofSide > 0) {
            const size_t at = random() % ofSide;
            model.erase(model.begin() + qsizetype(placeIn(model, shown, at)));
            sides.erase(shown, at);
        } else {
            const size_t at = random() % (ofSide + 1);
            const size_t count = 1 + random() % 70;
            const size_t place = at == 0 ? 0 : at == ofSide ? model.size() : placeIn(model, shown, at - 1) + 1;
            model.insert(model.begin() + qsizetype(place), count, shown);
            sides.insert(shown, at, count);
        }
        ASSERT_EQ(flags(sides), model) << "step " << step;
    }

    // Written anew: the words as they stand, then every other row turned.
    RowFlags turned(model.size());
    turned.writeEach([&](size_t i) { return model[i] != (i % 2 == 0); });
    sides.assign(std::move(turned));
    size_t shown = 0;
    for (size_t i = 0; i < model.size(); ++i) {
        model[i] = model[i] != (i % 2 == 0);
        shown += model[i];
    }
    EXPECT_EQ(flags(sides), model);
    EXPECT_TRUE(sides.fits(shown, model.size() - shown));
}

// Flags all set or written row by row, then runs of rows starting and ending anywhere in a
// word or across words, counted as one flag at a time counts them; no bit is set past the
// last row.
TEST(RowFlags, CountsTheFlagsOfAnyRunOfRows)
{
    std::mt19937 random(11);
    for (const size_t rows : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(65), size_t(200)}) {
        for (const bool set : {false, true}) {
            RowFlags flags(rows, set);
            std::vector<bool> model(rows, set);
            if (!set) {
                for (size_t r = 0; r < rows; ++r)
                    model[r] = random() % 2;
                flags.writeEach([&](size_t r) { return model[r]; });
            }
            if (rows % 64 != 0) {
                EXPECT_EQ(flags.words()[rows / 64] >> (rows % 64), 0u) << rows << " rows";
            }
            for (size_t from = 0; from <= rows; ++from) {
                for (size_t to = from; to <= rows; to += 1 + to % 7) {
                    size_t expected = 0;
                    for (size_t r = from; r < to; ++r)
                        expected += model[r];
                    ASSERT_EQ(flags.count(from, to), expected) << rows << " rows, " << from << " to " << to;
                }
            }
            for (size_t r = 0; r < rows; ++r)
                ASSERT_EQ(flags[r], model[r]) << r;
        }
    }
}
