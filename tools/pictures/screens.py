"""The title logo and the high-score picture of the about and high-score panels."""
from PIL import Image, ImageDraw, ImageFilter

import foods
import obstacles
from heads import EYE_WHITE, PUPIL, RED
from raster import Canvas, darker, mix, ramp, sphere
from textures import fbm, font, to_image


def keyed(img):
    """A keyed sprite as RGBA, its left-out colour made see-through."""
    img = img.convert("RGB")
    key = img.getpixel((0, img.height - 1))
    out = img.convert("RGBA")
    data = out.load()
    for y in range(img.height):
        for x in range(img.width):
            if data[x, y][:3] == key:
                data[x, y] = (0, 0, 0, 0)
    return out


def shadow(base, box, strength=70, blur=2.0):
    """A soft dark ellipse on base, under something standing on the ground."""
    layer = Image.new("RGBA", base.size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).ellipse(box, fill=(0, 0, 0, strength))
    base.alpha_composite(layer.filter(ImageFilter.GaussianBlur(blur)))


def title_logo():
    """230 x 100: the title over sky and moss, with the worm and its foes."""
    w, h = 230, 100
    horizon = 66
    ground = fbm(w, h, [14, 6, 2], 41)
    edge = fbm(w, 1, [9, 3], 42)[0]
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            top = horizon + (edge[x] - 0.5) * 6
            if y < top:
                t = y / horizon
                c = ramp([(0.0, (52, 104, 206)), (0.7, (110, 164, 236)), (1.0, (176, 208, 244))], t)
            else:
                g = ground[y][x]
                depth = min(1.0, (y - top) / 30)
                c = ramp([(0.0, (40, 92, 34)), (0.5, (62, 122, 44)), (1.0, (96, 150, 58))],
                         min(1.0, max(0.0, (g - 0.5) * 2.2 + 0.55 - depth * 0.25)))
                if y - top < 1.2:
                    c = mix(c, (130, 176, 70), 0.6)
            row.append(c)
        rows.append(row)
    base = to_image(rows).convert("RGBA")
    # A soft cloud or two.
    clouds = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    cd = ImageDraw.Draw(clouds)
    for x, y, rx, ry in ((30, 50, 16, 5), (44, 47, 11, 6), (196, 40, 14, 4), (206, 37, 9, 5)):
        cd.ellipse((x - rx, y - ry, x + rx, y + ry), fill=(255, 255, 255, 150))
    base.alpha_composite(clouds.filter(ImageFilter.GaussianBlur(2.5)))
    # The game's foes, small on the horizon.
    foes = obstacles.still_pictures()
    creatures = obstacles.creature_pictures()
    for pic, x, y in ((foes["HinderBild5"], 6, 58), (creatures["HinderBild13"], 36, 55),
                      (foes["HinderBild3"], 64, 62), (foes["Hinderbild6"], 206, 58)):
        sprite = keyed(pic)
        shadow(base, (x + 1, y + sprite.height - 3, x + sprite.width - 1, y + sprite.height + 2), 60, 1.2)
        base.alpha_composite(sprite, (x, y))

    # The worm: a chain of red discs rising to a big grinning head.
    c = Canvas(w, h, 4)
    spine = [(24, 90, 6.0), (36, 91, 7.0), (50, 90, 7.6), (64, 88, 8.2), (78, 87, 8.6),
             (92, 85, 9.0), (104, 80, 9.2), (114, 73, 9.4)]
    for x, y, r in spine:
        shadow(base, (x - r, y + r * 0.5, x + r, y + r * 1.1), 70, 1.5)
    for x, y, r in spine:
        box = (x - r, y - r, x + r, y + r)
        c.ellipse(box, sphere(box, RED, amb=0.6, gain=0.5, shine=0.5))
        c.ring(box, 1.0, darker(RED, 0.45))
    hx, hy, hr = 132, 58, 15.5
    feeler = (96, 16, 10)
    for (x0, y0), (x1, y1), (x2, y2) in (((124, 46), (118, 36), (110, 31)),
                                         ((138, 45), (144, 35), (153, 31))):
        c.line([(x0, y0), (x1, y1), (x2, y2)], 1.8, feeler)
        knob = (x2 - 3, y2 - 3, x2 + 3, y2 + 3)
        c.ellipse(knob, sphere(knob, RED))
        c.ring(knob, 0.8, darker(RED, 0.45))
    head = (hx - hr, hy - hr, hx + hr, hy + hr)
    c.ellipse(head, sphere(head, RED, amb=0.62, gain=0.48, shine=0.5))
    c.ring(head, 1.1, darker(RED, 0.42))
    for ex, ey in ((128, 51), (141, 51)):
        c.ellipse((ex - 4.6, ey - 5.6, ex + 4.6, ey + 5.6), EYE_WHITE)
        c.ring((ex - 4.6, ey - 5.6, ex + 4.6, ey + 5.6), 0.7, (60, 20, 16))
        c.ellipse((ex - 0.4, ey - 2.6, ex + 3.4, ey + 2.4), PUPIL)
        c.ellipse((ex + 0.6, ey - 1.9, ex + 1.8, ey - 0.7), EYE_WHITE)
    # A wide grin with a row of teeth.
    grin = [(120, 61), (126, 64), (134, 65), (142, 63), (147, 59), (145, 66), (138, 71), (129, 71), (123, 67)]
    c.polygon(grin, (60, 8, 10))
    c.polygon([(121, 61.5), (126, 64.2), (134, 65.2), (142, 63.2), (146.5, 59.5), (146, 62.5),
               (141, 66), (133, 67), (125, 66)], EYE_WHITE)
    c.polygon([(127, 69), (134, 68.6), (140, 68), (137, 71), (130, 71.2)], (226, 100, 110))
    c.line([(120, 61), (126, 64), (134, 65), (142, 63), (147, 59)], 0.8, (90, 14, 10))
    base.alpha_composite(c.shrink())

    # The pear the worm is after, in front.
    shadow(base, (176, 93, 204, 100), 90, 1.5)
    pear = foods.soft_fruit(foods.pear, 26, 38, ss=6)
    base.alpha_composite(pear, (177, 60))

    # The title.
    d = ImageDraw.Draw(base)
    face = font("Comic Neue:bold", 40)
    text = "Vindle IV"
    l, t, r, b = d.textbbox((0, 0), text, font=face, stroke_width=2)
    x = (w - (r - l)) / 2 - l
    y = 3 - t
    d.text((x + 2, y + 2), text, font=face, fill=(20, 30, 70, 140), stroke_width=2,
           stroke_fill=(20, 30, 70, 140))
    d.text((x, y), text, font=face, fill=(255, 255, 255), stroke_width=2, stroke_fill=(24, 34, 84))
    return base.convert("RGB")


def high_score():
    """240 x 259: white, a heading between two fruits, the black list field and
    four more fruits along the bottom."""
    w, h = 240, 259
    base = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    d = ImageDraw.Draw(base)
    d.rectangle((11, 46, 228, 210), fill=(0, 0, 0))

    def place(draw, x, y, fw, fh, shade=True):
        if shade:
            shadow(base, (x + fw * 0.15, y + fh - 3, x + fw * 0.85, y + fh + 1), 60, 1.5)
        base.alpha_composite(foods.soft_fruit(draw, fw, fh, ss=5), (x, y))

    place(foods.banana, 8, 2, 26, 42, shade=False)
    place(foods.strawberry, 200, 6, 32, 38, shade=False)
    face = font("Liberation Serif:bold:italic", 30)
    text = "High-Score"
    l, t, r, b = d.textbbox((0, 0), text, font=face)
    assert r - l <= 160, r - l
    d.text(((w - (r - l)) / 2 - l, 24 - (t + b) / 2), text, font=face, fill=(0, 0, 0))
    place(foods.pear, 22, 214, 26, 40)
    place(foods.apple, 70, 218, 36, 38)
    place(foods.cherries, 126, 215, 34, 40)
    place(foods.orange, 178, 218, 38, 37)
    out = base.convert("RGB")
    # The list field stays solid black however the fruit lie.
    ImageDraw.Draw(out).rectangle((11, 46, 228, 210), fill=(0, 0, 0))
    return out
