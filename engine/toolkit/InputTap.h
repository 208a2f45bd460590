#pragma once
// What sees the input that reaches the form: each event just before the
// form's handlers (or the focused control's) run on it, in the order they
// run. Input the message box takes, and input that reaches no control (text
// with nothing focused, a press and release on two controls), never reaches
// the form and is not seen. Whoever records a session listens here; the
// application knows nothing of what it does with it.
#include "engine/toolkit/Keys.h"

#include <string_view>

namespace tk {

class InputTap {
  public:
    virtual void keyReached(int vk, ShiftState shift) = 0;
    virtual void textReached(std::string_view text) = 0;
    // A click on an enabled control, in form pixels.
    virtual void clickReached(int x, int y) = 0;
    virtual void padsChangedReached(int count) = 0;
    virtual void activateReached() = 0;
    // The player closes the window.
    virtual void closeReached() = 0;

  protected:
    ~InputTap() = default;
};

} // namespace tk
