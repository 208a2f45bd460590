// Drawing only what changed must give the same picture as drawing it all.
#include "assets/Assets.h"
#include "engine/toolkit/Application.h"
#include "engine/toolkit/Form.h"
#include "engine/toolkit/Image.h"
#include "engine/toolkit/Label.h"
#include "engine/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

TEST(DirtyRegion, PaintingTheChangesMatchesAFullPaintAfterEveryChange) {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    tk::Form form{app, "form"};
    app.setMainForm(&form);
    form.setBounds(0, 0, 200, 150);
    tk::Panel field{"field"};
    field.setParent(&form);
    field.setBounds(10, 10, 180, 120);
    field.color = tk::Color{20, 90, 30};
    std::vector<std::unique_ptr<tk::Image>> sprites;
    // A fixed seed makes the 400 steps the same on every run, so a reported step can be reached
    // again.
    std::mt19937 gen(7);
    auto rnd = [&gen](int n) { return int(gen() % unsigned(n)); };
    for (int i = 0; i < 12; ++i) {
        auto s = std::make_unique<tk::Image>("s");
        s->setParent(&field);
        std::vector<tk::Pixel> px(std::size_t(6 + i) * 5,
                                  tk::Color{std::uint8_t(20 * i), 200, 40}.pixel());
        // Row 4 of 5 begins at 4 * (6 + i), which is index 24 of 30 for the first sprite. The
        // top-left pixel gets the same colour, so a transparent sprite has a hole there too.
        px[std::size_t(4) * (6 + i)] = 0xFF000000u; // bottom-left: the key colour
        px[0] = 0xFF000000u;
        s->setPicture(tk::Picture(6 + i, 5, px));
        s->setTransparent(i % 2 == 0);
        sprites.push_back(std::move(s));
    }
    tk::Label label{"label"};
    label.setParent(&field);
    label.autoSize = true;
    label.setFontColor(tk::colors::white);
    label.setCaption("0");

    tk::Canvas incremental, full;
    app.renderChanges(incremental);
    for (int step = 0; step < 400; ++step) {
        tk::Image& s = *sprites[std::size_t(rnd(12))];
        switch (rnd(6)) {
        case 0:
            // Gives -20 to 199 in a field 180 wide. The sprites are 6 to 17 wide, so some steps
            // put one wholly outside on either side and others cut it at the edge.
            s.setLeft(rnd(220) - 20);
            break;
        case 1:
            s.setTop(rnd(160) - 20);
            break;
        case 2:
            s.setVisible(!s.visible());
            break;
        case 3:
            s.bringToFront();
            break;
        case 4:
            label.setCaption(std::to_string(rnd(100000)));
            break;
        case 5:
            // Heights run from 60 to 119: shrinking must uncover the form beneath, and growing
            // must bring back sprites that were cut off.
            field.setHeight(60 + rnd(60));
            break;
        }
        app.renderChanges(incremental);
        app.render(full);
        // Asserted before the pixels, because the loops take their bounds from full and read
        // incremental at the same places.
        ASSERT_EQ(incremental.width(), full.width());
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                ASSERT_EQ(incremental.at(x, y), full.at(x, y))
                    << "step " << step << " at " << x << "," << y;
    }
}

TEST(DirtyRegion, AnUnchangedOrHiddenControlAsksForNoPainting) {
    tk::ManualClock clock{0};
    tk::FontLibrary fonts{assets::find};
    tk::Application app{clock, fonts};
    tk::Form form{app, "form"};
    app.setMainForm(&form);
    form.setBounds(0, 0, 100, 100);
    tk::Image s{"s"};
    s.setParent(&form);
    s.setPicture(tk::Picture::filled(5, 5, tk::colors::white));
    tk::Canvas c;
    app.renderChanges(c);
    s.setLeft(s.left()); // same value
    EXPECT_FALSE(app.needsRedraw());
    s.hide();
    // Takes up the repaint that hiding asked for. Otherwise it would still be pending below, and
    // the check after the unseen move would say nothing about the move.
    app.renderChanges(c);
    s.setLeft(50); // moving unseen
    EXPECT_FALSE(app.needsRedraw());
    s.show();
    const auto& painted = app.renderChanges(c);
    ASSERT_EQ(painted.size(), 1u);
    // Only the new place is painted: the old one at 0, 0 was already cleared when the sprite was
    // hidden.
    EXPECT_EQ(painted[0], (tk::Rect{50, 0, 5, 5}));
}

} // namespace
