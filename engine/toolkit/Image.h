#pragma once
#include "engine/toolkit/Control.h"

namespace tk {

// A positioned picture: the sprite of the game. Setting a picture gives
// the image that picture's look and size; the position stays.
class Image : public Control {
  public:
    using Control::Control;
    void paint(PaintContext& pc, const Rect& r) override;

    const Picture& picture() const { return picture_; }
    void setPicture(const Picture& p);
    bool transparent() const { return transparent_; }
    void setTransparent(bool t);
    // Draw the picture stretched to the image's own size.
    bool stretch = false;

  private:
    Picture picture_;
    bool transparent_ = false;
};

} // namespace tk
