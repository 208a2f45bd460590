#pragma once
#include "engine/toolkit/Control.h"

#include <deque>
#include <string>
#include <vector>

namespace tk {

class FontLibrary;

// The modal message box: one message at a time, centred over the form, the
// others waiting their turn. It stands in no form's tree: the application
// draws it over the form and gives it the keys and clicks while it shows.
// It is visible exactly while a message waits.
class MessageBox : public Control {
  public:
    // The title bar reads title, which the owner keeps; "Error" while empty.
    MessageBox(FontLibrary& fonts, const std::string& title);

    // Puts a message behind those already waiting.
    void add(std::string text);
    const std::string& current() const { return messages_.front(); }
    // Closes the message shown; the next one, if any, takes its place.
    void dismiss();
    // A message that tells of work under way becomes the work's outcome in
    // its place in the line: the newest one that reads was. False where none
    // does (it was closed), and nothing changes.
    bool replace(const std::string& was, std::string now);
    // Every message added since start.
    const std::vector<std::string>& log() const { return log_; }

    // A message came or went since the box was last painted.
    bool changed() const { return changed_; }
    void painted() { changed_ = false; }

    // Takes the place and size for the message shown over a form of
    // formW x formH: as wide as its longest line needs, within the form; a
    // line wider than that is wrapped at its spaces (a word that is wider
    // still, after a '/' or anywhere), never cut off.
    void place(int formW, int formH);
    // The message shown as the lines it is drawn in, as last placed.
    const std::vector<std::string>& lines() const { return lines_; }
    // The OK button, in form coordinates, as last placed.
    Rect buttonRect() const;

    bool windowed() const override { return true; }
    // Enter, Space and Escape close the message; other keys do nothing.
    void keyDown(int vk) override;
    // A mouse button let go at x, y of the form: on the button it closes the
    // message.
    void mouseUp(int x, int y);
    void paint(PaintContext& pc, const Rect& r) override;

  private:
    FontLibrary& fonts_;
    const std::string& title_;
    std::deque<std::string> messages_;
    std::vector<std::string> log_;
    bool changed_ = false;
    std::vector<std::string> lines_;
    int linesFor_ = -1; // the form width lines_ were wrapped for; -1 when due again
};

} // namespace tk
