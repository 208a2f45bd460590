#include "engine/toolkit/SharpScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tk {

namespace {

// The taps of out output pixels over design pixels. The repeated picture is
// design x n pixels, n the smallest whole number that reaches out; each
// output pixel's centre samples it linearly. A sample between the two
// repeats of one design pixel is that pixel alone.
std::vector<SharpScaler::Tap> tapsFor(int out, int design) {
    std::vector<SharpScaler::Tap> taps;
    if (out <= 0 || design <= 0) return taps;
    taps.resize(std::size_t(out));
    const std::int64_t n = std::max<std::int64_t>(1, (std::int64_t(out) + design - 1) / design);
    const std::int64_t big = design * n;
    for (int u = 0; u < out; ++u) {
        // The sample in repeated pixels, exactly: (u + 0.5) * big / out - 0.5,
        // in units of 1 / (2 * out).
        const std::int64_t twice = (2 * std::int64_t(u) + 1) * big - out;
        std::int64_t i = twice >= 0 ? twice / (2 * out) : -1;
        std::int64_t frac = twice - i * 2 * out; // of 2 * out
        if (i < 0) i = 0, frac = 0;
        if (i >= big - 1) i = big - 1, frac = 0;
        SharpScaler::Tap& t = taps[std::size_t(u)];
        t.from = int(i / n);
        if ((i + 1) / n != i / n && frac > 0) {
            t.next = int((frac * 256 + out) / (2 * out));
            if (t.next >= 256) t = {t.from + 1, 0};
        }
    }
    return taps;
}

inline Pixel mix(Pixel a, Pixel b, int share) {
    const std::uint32_t keep = 256u - std::uint32_t(share), take = std::uint32_t(share);
    const std::uint32_t rb = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * take) >> 8) & 0xFF00FFu;
    const std::uint32_t g = (((a & 0xFF00u) * keep + (b & 0xFF00u) * take) >> 8) & 0xFF00u;
    return 0xFF000000u | rb | g;
}

// The first tap at or past a design pixel.
int firstFrom(const std::vector<SharpScaler::Tap>& taps, int d) {
    auto it = std::lower_bound(taps.begin(), taps.end(), d,
                               [](const SharpScaler::Tap& t, int v) { return t.from < v; });
    return int(it - taps.begin());
}

} // namespace

void SharpScaler::setUp(int outW, int outH, int designW, int designH) {
    if (outW <= 0 || outH <= 0 || designW <= 0 || designH <= 0) outW = outH = 0;
    cols_ = tapsFor(outW, designW);
    rows_ = tapsFor(outH, designH);
    for (int k = 0; k < 2; ++k) {
        buf_[k].assign(std::size_t(std::max(outW, 0)), 0);
        bufRow_[k] = -1;
    }
}

Rect SharpScaler::reach(const Rect& design) const {
    if (design.empty() || cols_.empty()) return {};
    // An output pixel shows its tap's design pixel and, with a share, the
    // next one: so also those whose tap stands one before the rectangle.
    const int x0 = firstFrom(cols_, design.x - 1), x1 = firstFrom(cols_, design.x + design.w);
    const int y0 = firstFrom(rows_, design.y - 1), y1 = firstFrom(rows_, design.y + design.h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

const Pixel* SharpScaler::scaledRow(const Pixel* design, int designStride, int y, int keep, int x0,
                                    int w) {
    for (int k = 0; k < 2; ++k)
        if (bufRow_[k] == y) return buf_[k].data() + x0;
    const int k = bufRow_[0] == keep ? 1 : 0;
    bufRow_[k] = y;
    const Pixel* src = design + std::size_t(y) * std::size_t(designStride);
    Pixel* to = buf_[k].data() + x0;
    const Tap* tap = cols_.data() + x0;
    for (int i = 0; i < w; ++i) {
        const Tap t = tap[i];
        to[i] = t.next == 0 ? src[t.from] : mix(src[t.from], src[t.from + 1], t.next);
    }
    return to;
}

void SharpScaler::draw(const Pixel* design, int designStride, Pixel* out, int outStride,
                       const Rect& part) {
    const Rect p = part.intersect(Rect{0, 0, outWidth(), outHeight()});
    if (p.empty()) return;
    // The row buffers hold the columns of this part only.
    bufRow_[0] = bufRow_[1] = -1;
    for (int v = p.y; v < p.y + p.h; ++v) {
        const Tap t = rows_[std::size_t(v)];
        const Pixel* a = scaledRow(design, designStride, t.from, -1, p.x, p.w);
        Pixel* to = out + std::size_t(v) * std::size_t(outStride) + p.x;
        if (t.next == 0) {
            std::memcpy(to, a, std::size_t(p.w) * sizeof(Pixel));
            continue;
        }
        const Pixel* b = scaledRow(design, designStride, t.from + 1, t.from, p.x, p.w);
        for (int i = 0; i < p.w; ++i) to[i] = mix(a[i], b[i], t.next);
    }
}

} // namespace tk
