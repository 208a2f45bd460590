#include "backends/win32/WinScreen.h"

#include <windows.h>

#include <algorithm>

namespace tk::win32 {

namespace {

// Part of a frame of pixels (rows stride pixels apart) to a rectangle of the
// window, stretched where the sizes differ. The frame handed to GDI starts at
// the part's first row, so that which way GDI counts rows never matters.
void blit(HDC dc, const Pixel* pixels, int stride, const Rect& part, int x, int y, int w, int h) {
    if (part.empty() || w <= 0 || h <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = stride;
    bi.bmiHeader.biHeight = -part.h; // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, x, y, w, h, part.x, 0, part.w, part.h,
                  pixels + std::size_t(part.y) * std::size_t(stride), &bi, DIB_RGB_COLORS, SRCCOPY);
}

void fillBlack(HDC dc, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

} // namespace

Rect GdiScreen::screenRect(const Canvas& canvas) const {
    const Placement& p = placement_;
    if (p.placed) return Rect{p.view.x, p.view.y, p.view.width, p.view.height};
    return Rect{0, 0, canvas.width() * p.scale, canvas.height() * p.scale};
}

void GdiScreen::fillMargins(HDC dc, const Rect& screen) const {
    const int cw = placement_.clientWidth, ch = placement_.clientHeight;
    const Rect s = screen.intersect(Rect{0, 0, cw, ch});
    if (s.empty()) {
        fillBlack(dc, 0, 0, cw, ch);
        return;
    }
    fillBlack(dc, 0, 0, cw, s.y);
    fillBlack(dc, 0, s.y + s.h, cw, ch - (s.y + s.h));
    fillBlack(dc, 0, s.y, s.x, s.h);
    fillBlack(dc, s.x + s.w, s.y, cw - (s.x + s.w), s.h);
}

void GdiScreen::draw(HDC dc, const Canvas& canvas, const std::vector<Rect>& painted, bool whole) {
    const Placement& p = placement_;
    const Rect screen = canvas.width() > 0 && canvas.height() > 0 ? screenRect(canvas) : Rect{};
    if (whole) fillMargins(dc, screen);
    if (screen.empty() || (painted.empty() && !whole)) return;
    // Whole scales repeat pixels; scaled down, the nearest pixel, as the
    // desktop's blits do.
    SetStretchBltMode(dc, COLORONCOLOR);
    if (p.placed && p.view.sharp) {
        drawSharp(dc, canvas, painted, whole);
        return;
    }
    const Rect all{0, 0, canvas.width(), canvas.height()};
    if (p.placed && p.view.scale < 1) {
        // Scaled down, a part of the frame would not land on the pixels the
        // whole frame gives: the whole frame goes each time.
        blit(dc, canvas.pixels(), canvas.width(), all, screen.x, screen.y, screen.w, screen.h);
        return;
    }
    const int n = p.placed ? std::max(1, int(p.view.scale)) : p.scale;
    auto put = [&](const Rect& r) {
        blit(dc, canvas.pixels(), canvas.width(), r, screen.x + r.x * n, screen.y + r.y * n,
             r.w * n, r.h * n);
    };
    if (whole)
        put(all);
    else
        for (const Rect& r : painted) put(r.intersect(all));
}

void GdiScreen::drawSharp(HDC dc, const Canvas& canvas, const std::vector<Rect>& painted,
                          bool whole) {
    const Viewport& view = placement_.view;
    if (view.width != sharpWidth_ || view.height != sharpHeight_) {
        scaler_.setUp(view.width, view.height, canvas.width(), canvas.height());
        sharpWidth_ = view.width;
        sharpHeight_ = view.height;
        sharp_.assign(std::size_t(view.width) * std::size_t(view.height), 0);
        whole = true;
    }
    if (scaler_.outWidth() == 0) return;
    auto put = [&](const Rect& part) {
        if (part.empty()) return;
        scaler_.draw(canvas.pixels(), canvas.width(), sharp_.data(), view.width, part);
        blit(dc, sharp_.data(), view.width, part, view.x + part.x, view.y + part.y, part.w, part.h);
    };
    if (whole)
        put(Rect{0, 0, view.width, view.height});
    else
        for (const Rect& r : painted) put(scaler_.reach(r));
}

} // namespace tk::win32
