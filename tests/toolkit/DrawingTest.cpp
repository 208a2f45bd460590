// Drawing the control tree: colour key, clipping to the parent, draw order.
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/Label.h"
#include "engine/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

constexpr tk::Color red{255, 0, 0}, blue{0, 0, 255}, key{181, 206, 214}, moss{10, 80, 20};

// A 4 x 3 picture: key colour on the left column (bottom-left is key), red
// elsewhere, one blue pixel in the middle of the top row.
tk::Picture sample() {
    std::vector<tk::Pixel> px(12, red.pixel());
    for (int y = 0; y < 3; ++y) px[y * 4] = key.pixel();
    px[1] = blue.pixel();
    return tk::Picture(4, 3, px);
}

struct Rig {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    tk::Form form{app, "form"};
    tk::Panel field{"field"};
    tk::Image sprite{"sprite"};
    tk::Canvas canvas;
    Rig() {
        app.setMainForm(&form);
        form.setBounds(0, 0, 100, 80);
        field.setParent(&form);
        field.setBounds(10, 20, 50, 40);
        field.color = moss;
        sprite.setParent(&field);
        sprite.setPicture(sample());
    }
    tk::Color at(int x, int y) {
        app.render(canvas);
        return tk::Color::fromPixel(canvas.at(x, y));
    }
};

TEST(Drawing, ASpriteTakesItsPicturesSize) {
    Rig r;
    EXPECT_EQ(r.sprite.width(), 4);
    EXPECT_EQ(r.sprite.height(), 3);
}

TEST(Drawing, TransparentLeavesOutExactlyTheBottomLeftColour) {
    struct Case {
        bool transparent;
        tk::Color leftColumn;
    };
    for (Case c : {Case{false, key}, Case{true, moss}}) {
        Rig r;
        r.sprite.setTransparent(c.transparent);
        r.sprite.setLeft(5);
        r.sprite.setTop(6);
        EXPECT_EQ(r.at(10 + 5, 20 + 6), c.leftColumn);
        EXPECT_EQ(r.at(10 + 5, 20 + 8), c.leftColumn);
        EXPECT_EQ(r.at(10 + 6, 20 + 6), blue); // everything else unchanged
        EXPECT_EQ(r.at(10 + 8, 20 + 8), red);
    }
}

TEST(Drawing, WhatLiesOutsideTheParentIsCut) {
    struct Case {
        int left, top;
        int x, y; // a pixel of the form
        tk::Color expected;
    };
    const Case cases[] = {
        {-2, 0, 10, 20, red},              // picture column 2 shows at the parent's left edge
        {-2, 0, 9, 20, tk::colors::black}, // column 1 would be outside: the form shows
        {0, -2, 11, 20, red},              // bottom row at the top edge
        {48, 38, 59, 59, red},             // the corner pixel inside
        {48, 38, 60, 59, tk::colors::black},
        {48, 38, 59, 60, tk::colors::black},
    };
    for (const Case& c : cases) {
        Rig r;
        r.sprite.setLeft(c.left);
        r.sprite.setTop(c.top);
        EXPECT_EQ(r.at(c.x, c.y), c.expected)
            << c.left << "," << c.top << " at " << c.x << "," << c.y;
    }
}

TEST(Drawing, WindowedControlsDrawOverPicturesAndBringToFrontReorders) {
    Rig r;
    tk::Image a{"a"}, b{"b"};
    tk::Panel over{"over"};
    over.setParent(&r.field); // listed before a and b, drawn after them
    a.setParent(&r.field);
    b.setParent(&r.field);
    a.setPicture(tk::Picture::filled(10, 10, red));
    b.setPicture(tk::Picture::filled(10, 10, blue));
    over.setBounds(30, 30, 5, 5);
    over.color = tk::colors::white;
    a.setBounds(25, 25, 10, 10);
    b.setBounds(25, 25, 10, 10);
    EXPECT_EQ(r.at(10 + 26, 20 + 26), blue);
    EXPECT_EQ(r.at(10 + 31, 20 + 31), tk::colors::white);
    a.bringToFront();
    EXPECT_EQ(r.at(10 + 26, 20 + 26), red);
    EXPECT_EQ(r.at(10 + 31, 20 + 31), tk::colors::white);
    EXPECT_LT(b.drawIndex(), a.drawIndex());
    EXPECT_LT(a.drawIndex(), over.drawIndex());
}

TEST(Drawing, APointFindsTheControlDrawnTopmostThere) {
    Rig r;
    // Listed: panel, a, b, hidden; drawn: a, b, hidden, then the panel.
    tk::Panel panel{"panel"};
    tk::Image a{"a"}, b{"b"}, hidden{"hidden"}, inner{"inner"};
    for (tk::Control* c : std::initializer_list<tk::Control*>{&panel, &a, &b, &hidden})
        c->setParent(&r.field);
    inner.setParent(&panel);
    a.setBounds(0, 0, 20, 20);
    b.setBounds(10, 0, 20, 20);
    hidden.setBounds(0, 0, 40, 40);
    hidden.hide();
    panel.setBounds(25, 0, 20, 20);
    inner.setBounds(5, 5, 5, 5);
    struct Case {
        int x, y; // in the field
        const tk::Control* found;
    };
    const Case cases[] = {
        {5, 5, &a},         // a alone
        {15, 5, &b},        // b is later in the list than a
        {27, 5, &panel},    // the panel is windowed, over b
        {31, 6, &inner},    // inside the panel
        {35, 35, &r.field}, // only the hidden picture lies there
        {-5, 5, &r.form},   // outside the field
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.app.controlAt(10 + c.x, 20 + c.y), c.found) << c.x << "," << c.y;
    b.bringToFront();
    a.bringToFront();
    EXPECT_EQ(r.app.controlAt(10 + 15, 20 + 5), &a);
}

TEST(Drawing, TheWalkInDrawOrderGoesEitherWayAndStopsWhenAsked) {
    Rig r;
    tk::Panel p1{"p1"}, p2{"p2"};
    tk::Image i1{"i1"}, i2{"i2"};
    for (tk::Control* c : std::initializer_list<tk::Control*>{&p1, &i1, &p2, &i2})
        c->setParent(&r.field);
    auto walk = [&](tk::DrawWalk w, const std::string& stopAt) {
        std::string seen;
        tk::forEachInDrawOrder(
            r.field,
            [&](tk::Control* c) {
                seen += c->name() + " ";
                return c->name() != stopAt;
            },
            w);
        return seen;
    };
    EXPECT_EQ(walk(tk::DrawWalk::BackToFront, ""), "sprite i1 i2 p1 p2 ");
    EXPECT_EQ(walk(tk::DrawWalk::FrontToBack, ""), "p2 p1 i2 i1 sprite ");
    EXPECT_EQ(walk(tk::DrawWalk::FrontToBack, "p1"), "p2 p1 ");
    EXPECT_EQ(walk(tk::DrawWalk::BackToFront, "i2"), "sprite i1 i2 ");
}

TEST(Drawing, ACopiedPictureKeepsTheLookWhenTheSourceSpriteChanges) {
    Rig r;
    tk::Image copy{"copy"};
    copy.setParent(&r.field);
    copy.setPicture(r.sprite.picture());
    r.sprite.setPicture(tk::Picture::filled(2, 2, blue));
    EXPECT_EQ(copy.width(), 4);
    EXPECT_EQ(tk::Color::fromPixel(copy.picture().at(1, 0)), blue);
    EXPECT_EQ(tk::Color::fromPixel(copy.picture().at(2, 1)), red);
}

TEST(Drawing, ALabelWithAutoSizeFollowsItsText) {
    Rig r;
    tk::Label l{"l"};
    l.autoSize = true;
    l.setParent(&r.field);
    l.setCaption("LEVEL: 1");
    int w1 = l.width();
    l.setCaption("LEVEL: 10");
    EXPECT_GT(w1, 20);
    EXPECT_GT(l.width(), w1);
}

} // namespace

namespace {

TEST(Drawing, AWrappedCanvasDrawsIntoItsOwnersRowsAndNotBetweenThem) {
    Rig r;
    r.form.setBounds(0, 0, 6, 4);
    r.field.setBounds(0, 0, 6, 4);
    // Rows of 8 pixels for a 6-wide canvas: the two at each row's end are
    // the owner's and must stay as they are.
    std::vector<tk::Pixel> buffer(8 * 4, 0x12345678u);
    tk::Canvas c;
    c.wrap(buffer.data(), 6, 4, 8);
    r.sprite.setLeft(1);
    r.sprite.setTop(1);
    r.app.render(c);
    EXPECT_TRUE(c.wraps(buffer.data()));
    EXPECT_EQ(tk::Color::fromPixel(buffer[8 * 1 + 1]), key); // opaque: the key colour shows
    EXPECT_EQ(tk::Color::fromPixel(buffer[8 * 1 + 2]), blue);
    EXPECT_EQ(tk::Color::fromPixel(buffer[8 * 0 + 0]), moss);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(buffer[8 * y + 6], 0x12345678u) << y;
        EXPECT_EQ(buffer[8 * y + 7], 0x12345678u) << y;
    }
    EXPECT_EQ(c.snapshot().at(2, 1) & 0xFFFFFF, blue.pixel() & 0xFFFFFF);
}

} // namespace
