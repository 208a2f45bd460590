"""Steers the red worm of a running game to a food and lets it eat it, with
the keys a player has: the pause key, to look at the board at leisure, and
the arrows. A game that scores nothing may not reach a table a new program
keeps (its tenth score is 2), so a game meant for a name earns one food
first.

The tick's timer counts afresh from its whole interval when the pause is
left, so a pause left and taken again n and a half ticks later has moved the
worm n cells. A loaded machine may make that one more or one less: every
stop is looked at again, and a stop past the turn plans afresh. A crash on
the way (an obstacle come into view, a drifting one) costs a life, and the
next board is tried.

The end-to-end scripts run it as a program on their Xvfb screen:
  python3 steer.py SHOT_FILE
exits 0 once a food is eaten and the game runs on, unpaused; 1, saying why,
if the game ended first or no food was eaten in a minute. The page's tests
import it and give their own player: look() gives a screen.Shot of the game
screen, press(name) presses one key, "pause", "left", "up", "right" or
"down".
"""
import subprocess
import sys
import time

import screen

CELL = screen.CELL
COLUMNS, ROWS = 40, 27
HEADINGS = {"left": (-1, 0), "up": (0, -1), "right": (1, 0), "down": (0, 1)}
# The pause label (playfield 340,34, 93 x 49): white text.
PAUSE_LABEL = (340, 34, 93, 49)
# The score label of the top bar, in game-screen pixels.
SCORE_BOX = (604, 20, 71, 29)
# A fresh board puts the head on this row, heading right.
START_ROW = 20


class NotEaten(Exception):
    pass


class LifeLost(NotEaten):
    pass


def paused(shot):
    """The pause label shows: its white letters where the ground is not white."""
    x0, y0, w, h = PAUSE_LABEL
    back = screen.Picture.named("back")
    white = 0
    for y in range(y0, y0 + h):
        line = shot.field_row(x0, y, w)
        ground = back.data[(y * back.width + x0) * 3:][:3 * w]
        for i in screen.find_all(line, screen.WHITE):
            if ground[3 * i:3 * i + 3] != screen.WHITE:
                white += 1
    return white >= 100


def score_box(shot):
    x, y, w, h = SCORE_BOX
    return b"".join(shot.row(shot.gx + x, shot.gy + y + r, w) for r in range(h))


def head(shot):
    cells = screen.heads(shot)
    return next(iter(cells)) if len(cells) == 1 else None


def food_cells(shot):
    """Every cell that shows a food, but the top row's."""
    return {
        (x, y)
        for y in range(CELL, 540, CELL)
        for x in range(0, 800, CELL)
        if any(screen.drawn_over(shot, name, x, y) for name in screen.FOOD_PICTURES)
    }


def step(cell, heading, n=1):
    dx, dy = HEADINGS[heading]
    return ((cell[0] + dx * n * CELL) % 800, (cell[1] + dy * n * CELL) % 540)


def plan(shot, at, heading):
    """The shortest clear way to a food: (cells straight on, the turn then
    or None, cells after it), or None. Clear: every cell of it bare ground
    or a food."""
    foods = food_cells(shot)
    best = None
    for food in foods:
        if food == at:
            continue
        along_row = HEADINGS[heading][1] == 0
        mine, its = (0, 1) if along_row else (1, 0)
        span = COLUMNS if along_row else ROWS
        sign = sum(HEADINGS[heading])
        straight = ((food[mine] - at[mine]) // CELL * sign) % span
        turn, after = None, 0
        if food[its] != at[its]:
            cross = ROWS if along_row else COLUMNS
            ahead = ((food[its] - at[its]) // CELL) % cross
            choices = (("down", "up") if along_row else ("right", "left"))
            turn, after = (choices[0], ahead) if ahead <= cross - ahead else (choices[1], cross - ahead)
        way = [step(at, heading, k) for k in range(1, straight + 1)]
        corner = way[-1] if way else at
        way += [step(corner, turn, k) for k in range(1, after + 1)] if turn else []
        if not all(c in foods or screen.bare(shot, *c) for c in way):
            continue
        if best is None or straight + after < best[0] + best[2]:
            best = (straight, turn, after)
    return best


class Steering:
    def __init__(self, player, log=print):
        self.player = player
        self.log = log

    def look(self):
        shot = self.player.look()
        if screen.field(shot) == "white":
            raise NotEaten("the game ended: the name field is open")
        if screen.lives(shot) < self.lives:
            raise LifeLost("a life was lost")
        return shot

    def until(self, what, seconds):
        deadline = time.monotonic() + seconds
        while True:
            shot = self.look()
            if what(shot):
                return shot
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def pause(self):
        """Stops the tick, and the board as it then stands."""
        for _ in range(3):
            self.player.press("pause")
            shot = self.until(paused, 2)
            if shot:
                self.stops += 1
                return shot
        raise NotEaten("the pause key shows no pause")

    def resume(self):
        self.player.press("pause")
        return time.monotonic()

    def fresh_board(self):
        """Waits out a death sequence: the next board's head moving along
        its start row (a pause taken in the sequence leaves its label up
        while the game runs; the key then only hides it)."""
        time.sleep(1.0)
        deadline = time.monotonic() + 10
        before = None
        while True:
            shot = self.look()
            now = head(shot)
            if (now and before and now[1] == before[1] == START_ROW and
                    0 < now[0] - before[0] <= 10 * CELL):
                break
            if time.monotonic() > deadline:
                raise NotEaten("no fresh board after a crash")
            before = now
            time.sleep(0.1)
        if paused(shot):
            self.player.press("pause")
            if not self.until(lambda s: not paused(s), 2):
                raise NotEaten("the pause label stays")

    def eat(self, seconds=60):
        """Eats one food of this game: returns once the score shows
        otherwise than at the start, with the game running."""
        first = self.player.look()
        self.lives = screen.lives(first)
        self.stops = 0
        started = time.monotonic()
        zero = score_box(first)
        give_up = time.monotonic() + seconds
        while time.monotonic() < give_up:
            try:
                if self.board(zero, give_up):
                    self.log("steering: %d pauses, %.1f s" % (self.stops, time.monotonic() - started))
                    return
            except LifeLost as crash:
                self.log("steering: %s" % crash)
                self.lives = screen.lives(self.player.look())
                self.fresh_board()
        raise NotEaten("no food eaten in %d s" % seconds)

    def board(self, zero, give_up):
        # A few ticks first: a food put on a hidden obstacle's cell is put
        # elsewhere by the next tick.
        if not self.until(lambda s: (head(s) or (0, 0))[0] >= 5 * CELL, 5):
            raise NotEaten("the head never set out")
        heading = "right"
        shot = self.pause()
        while time.monotonic() < give_up:
            if score_box(shot) != zero:
                # Eaten on the way.
                self.resume()
                return True
            at = head(shot)
            way = plan(shot, at, heading) if at else None
            if way is None:
                # Nothing clear from here (or the head under the pause
                # label): a little further on.
                shot = self.on(3)
                continue
            straight, turn, after = way
            if straight and turn:
                # Short of the turn rather than past it: a far one in two stops.
                shot = self.on(straight if straight <= 3 else straight - 2)
                continue
            if turn:
                self.player.press(turn)
                heading = turn
            self.resume()
            if self.until(lambda s: score_box(s) != zero, 0.1 * (straight + after) + 1.5):
                self.log("steering: a food eaten %d cells %s of (%d, %d)"
                         % (straight + after, heading, at[0], at[1]))
                return True
            shot = self.pause()
        return False

    def on(self, ticks):
        """The pause left for that many ticks and a half, and taken again."""
        started = self.resume()
        time.sleep(max(0.0, 0.1 * (ticks + 0.5) - (time.monotonic() - started)))
        return self.pause()


class XvfbPlayer:
    KEYS = {"pause": "p", "left": "Left", "up": "Up", "right": "Right", "down": "Down"}

    def __init__(self, path):
        self.path = path

    def look(self):
        subprocess.run(["import", "-window", "root", "-depth", "8", self.path], check=True)
        return screen.Shot(self.path)

    def press(self, name):
        subprocess.run(["xdotool", "key", self.KEYS[name]], check=True)


def main(argv):
    try:
        Steering(XvfbPlayer(argv[1])).eat()
    except NotEaten as why:
        print("steering: %s" % why, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
