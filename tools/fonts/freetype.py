"""The few FreeType calls the glyph sheets need, through ctypes.

Pillow draws text with FreeType's normal hinting and has no switch for the
light hinting that the game's text has always been drawn with, so the glyphs
themselves come from the same libfreetype that Pillow loads, called directly.
"""
import ctypes
import ctypes.util

FT_LOAD_DEFAULT = 0
FT_LOAD_TARGET_LIGHT = 1 << 16  # FT_LOAD_TARGET_(FT_RENDER_MODE_LIGHT)
FT_RENDER_MODE_NORMAL = 0
FT_PIXEL_MODE_GRAY = 2
FT_ENCODING_UNICODE = int.from_bytes(b"unic", "big")

_long = ctypes.c_long
_ptr = ctypes.c_void_p


class _Generic(ctypes.Structure):
    _fields_ = [("data", _ptr), ("finalizer", _ptr)]


class _BBox(ctypes.Structure):
    _fields_ = [("xMin", _long), ("yMin", _long), ("xMax", _long), ("yMax", _long)]


class _GlyphMetrics(ctypes.Structure):
    _fields_ = [(n, _long) for n in ("width", "height", "horiBearingX", "horiBearingY",
                                     "horiAdvance", "vertBearingX", "vertBearingY",
                                     "vertAdvance")]


class _Vector(ctypes.Structure):
    _fields_ = [("x", _long), ("y", _long)]


class _Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int),
                ("buffer", ctypes.POINTER(ctypes.c_ubyte)), ("num_grays", ctypes.c_ushort),
                ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte),
                ("palette", _ptr)]


class _GlyphSlot(ctypes.Structure):
    _fields_ = [("library", _ptr), ("face", _ptr), ("next", _ptr),
                ("glyph_index", ctypes.c_uint), ("generic", _Generic),
                ("metrics", _GlyphMetrics), ("linearHoriAdvance", _long),
                ("linearVertAdvance", _long), ("advance", _Vector),
                ("format", ctypes.c_uint), ("bitmap", _Bitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


class _SizeMetrics(ctypes.Structure):
    _fields_ = [("x_ppem", ctypes.c_ushort), ("y_ppem", ctypes.c_ushort),
                ("x_scale", _long), ("y_scale", _long), ("ascender", _long),
                ("descender", _long), ("height", _long), ("max_advance", _long)]


class _Size(ctypes.Structure):
    _fields_ = [("face", _ptr), ("generic", _Generic), ("metrics", _SizeMetrics)]


class _Face(ctypes.Structure):
    _fields_ = [("num_faces", _long), ("face_index", _long), ("face_flags", _long),
                ("style_flags", _long), ("num_glyphs", _long),
                ("family_name", ctypes.c_char_p), ("style_name", ctypes.c_char_p),
                ("num_fixed_sizes", ctypes.c_int), ("available_sizes", _ptr),
                ("num_charmaps", ctypes.c_int), ("charmaps", _ptr), ("generic", _Generic),
                ("bbox", _BBox), ("units_per_EM", ctypes.c_ushort),
                ("ascender", ctypes.c_short), ("descender", ctypes.c_short),
                ("height", ctypes.c_short), ("max_advance_width", ctypes.c_short),
                ("max_advance_height", ctypes.c_short),
                ("underline_position", ctypes.c_short),
                ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(_GlyphSlot)), ("size", ctypes.POINTER(_Size))]


_lib = ctypes.CDLL(ctypes.util.find_library("freetype") or "libfreetype.so.6")
_lib.FT_Init_FreeType.argtypes = [ctypes.POINTER(_ptr)]
_lib.FT_New_Face.argtypes = [_ptr, ctypes.c_char_p, _long, ctypes.POINTER(ctypes.POINTER(_Face))]
_lib.FT_Select_Charmap.argtypes = [ctypes.POINTER(_Face), ctypes.c_uint]
_lib.FT_Set_Char_Size.argtypes = [ctypes.POINTER(_Face), _long, _long, ctypes.c_uint, ctypes.c_uint]
_lib.FT_Get_Char_Index.argtypes = [ctypes.POINTER(_Face), ctypes.c_ulong]
_lib.FT_Get_Char_Index.restype = ctypes.c_uint
_lib.FT_Load_Glyph.argtypes = [ctypes.POINTER(_Face), ctypes.c_uint, ctypes.c_int32]
_lib.FT_Render_Glyph.argtypes = [ctypes.POINTER(_GlyphSlot), ctypes.c_int]
_lib.FT_Get_Advance.argtypes = [ctypes.POINTER(_Face), ctypes.c_uint, ctypes.c_int32,
                                ctypes.POINTER(_long)]
_lib.FT_MulFix.argtypes = [_long, _long]
_lib.FT_MulFix.restype = _long
_lib.FT_Done_Face.argtypes = [ctypes.POINTER(_Face)]

_library = _ptr()
if _lib.FT_Init_FreeType(ctypes.byref(_library)) != 0:
    raise RuntimeError("FreeType could not be initialised")


def version():
    major, minor, patch = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    _lib.FT_Library_Version(_library, ctypes.byref(major), ctypes.byref(minor),
                            ctypes.byref(patch))
    return f"{major.value}.{minor.value}.{patch.value}"


def _ceil(v):  # 26.6 to whole pixels, upwards
    return (v + 63) // 64


class Glyph:
    """One rendered character: 8-bit coverage rows and where they stand."""

    def __init__(self, width, rows, left, top, coverage, advance):
        self.width, self.rows = width, rows
        self.left, self.top = left, top  # from the pen: right, and up from the baseline
        self.coverage = coverage  # bytes, width * rows
        self.advance = advance  # 1/64 pixel


class Face:
    """A font file at a pixel size, opened and hinted the way the game's text
    was drawn before the sheets: 72 dpi, light hinting, unhinted advances."""

    def __init__(self, path, size):
        self.path, self.size = path, size
        self._face = ctypes.POINTER(_Face)()
        if _lib.FT_New_Face(_library, path.encode(), 0, ctypes.byref(self._face)) != 0:
            raise RuntimeError(f"cannot open {path}")
        _lib.FT_Select_Charmap(self._face, FT_ENCODING_UNICODE)
        if _lib.FT_Set_Char_Size(self._face, 0, size * 64, 0, 0) != 0:
            raise RuntimeError(f"cannot size {path} to {size}")
        f = self._face.contents
        self.family = f.family_name.decode()
        self.style = f.style_name.decode()
        y_scale = f.size.contents.metrics.y_scale
        self.ascent = _ceil(_lib.FT_MulFix(f.ascender, y_scale))
        self.height = _ceil(_lib.FT_MulFix(f.ascender - f.descender, y_scale))

    def index(self, char):
        return _lib.FT_Get_Char_Index(self._face, ord(char))

    def glyph(self, char):
        gi = self.index(char)
        flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT
        if _lib.FT_Load_Glyph(self._face, gi, flags) != 0:
            raise RuntimeError(f"cannot load {char!r} of {self.path}")
        advance = _long()
        _lib.FT_Get_Advance(self._face, gi, flags, ctypes.byref(advance))
        slot = self._face.contents.glyph
        if _lib.FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0:
            raise RuntimeError(f"cannot render {char!r} of {self.path}")
        s = slot.contents
        bm = s.bitmap
        w, h = bm.width, bm.rows
        if w == 0:
            h = 0
        if h and bm.pixel_mode != FT_PIXEL_MODE_GRAY:
            raise RuntimeError(f"{self.path}: {char!r} is not an 8-bit coverage glyph")
        rows = bytearray()
        for y in range(h):
            start = y * bm.pitch
            rows += bytes(bm.buffer[start:start + w])
        # 16.16 advance, rounded to 1/64 as the shaper takes it.
        return Glyph(w, h, s.bitmap_left, s.bitmap_top, bytes(rows),
                     (advance.value + (1 << 9)) >> 10)

    def close(self):
        _lib.FT_Done_Face(self._face)
