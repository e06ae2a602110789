#!/usr/bin/env python3
"""Writes the small recordings the golden tests replay. Positions are given in trackpad
millimetres on a 130 x 82 mm pad (x to the right, y away from the user) and written normalised,
as the trackpad reports them. Run it again after changing a recording, then regenerate the
expected output with the replay tool and read the difference before keeping it."""
import json
import math
import os

PAD = (130, 82)
STEP = 0.01  # 100 frames a second


def touch(tid, state, x_mm, y_mm, major=5.0):
    return [tid, state, round(x_mm / PAD[0], 6), round(y_mm / PAD[1], 6), major]


def two_finger_stroke(path, t0=0.0, spread=35.0, steps=30, ids=(1, 2), vertical_pair=False,
                      major=5.0):
    """Two fingers side by side whose midpoint follows path(u) for u in 0..1, then lift."""
    events = []
    last = None
    for i in range(steps + 1):
        cx, cy = path(i / steps)
        if vertical_pair:
            pts = [(cx, cy - spread / 2), (cx, cy + spread / 2)]
        else:
            pts = [(cx - spread / 2, cy), (cx + spread / 2, cy)]
        state = 3 if i == 0 else 4
        last = [touch(ids[k], state, *pts[k], major) for k in range(2)]
        events.append({"t": round(t0 + i * STEP, 4), "pad": list(PAD), "touches": last})
    t = t0 + (steps + 1) * STEP
    events.append({"t": round(t, 4), "pad": list(PAD),
                   "touches": [[p[0], 5] + p[2:] for p in last]})
    events.append({"t": round(t + STEP, 4), "pad": list(PAD), "touches": []})
    return events


def frames(t0, sequence):
    """Explicit frames: a list of lists of (id, state, x, y[, major])."""
    return [{"t": round(t0 + i * STEP, 4), "pad": list(PAD),
             "touches": [touch(*c) for c in contacts]} for i, contacts in enumerate(sequence)]


def window_gesture(t0, slide_up=True, ids=(1, 2)):
    """Left finger held, right finger slides 12 mm vertically; 25 mm apart (narrow)."""
    seq = []
    for i in range(13):
        dy = i if slide_up else -i
        state = 3 if i == 0 else 4
        seq.append([(ids[0], state, 50, 40), (ids[1], state, 75, 40 + dy)])
    seq.append([(ids[0], 5, 50, 40), (ids[1], 5, 75, 40 + (12 if slide_up else -12))])
    seq.append([])
    return frames(t0, seq)


def write(name, events):
    with open(os.path.join(os.path.dirname(__file__), name + ".jsonl"), "w") as f:
        for e in events:
            f.write(json.dumps(e, separators=(",", ":"), ensure_ascii=False) + "\n")


def main():
    # "Right": a straight stroke to the right; its default binding moves the window to the
    # right half.
    write("draw_right", two_finger_stroke(lambda u: (45 + 30 * u, 40)))
    # "L": down then right.
    write("draw_letter_l", two_finger_stroke(
        lambda u: (45, 60 - 40 * (u / 0.6)) if u < 0.6 else (45 + 25 * ((u - 0.6) / 0.4), 20),
        steps=40))
    # A narrow two-finger scroll: never blocked, nothing recognised.
    write("narrow_scroll", two_finger_stroke(lambda u: (60, 30 + 25 * u), spread=18))
    # A pinch: the fingers spread apart while drawing.
    pinch = []
    seq = []
    for i in range(21):
        half = 17.5 + i * 1.2
        state = 3 if i == 0 else 4
        seq.append([(1, state, 60 - half, 40 + i * 0.2), (2, state, 60 + half, 40 + i * 0.2)])
    seq.append([])
    pinch += frames(0.0, seq)
    write("pinch", pinch)
    # Three fingers land: left alone until every finger lifts.
    seq = [[(1, 3, 30, 40), (2, 3, 60, 40), (3, 3, 90, 40)]]
    for i in range(1, 15):
        seq.append([(1, 4, 30 + i, 40), (2, 4, 60 + i, 40), (3, 4, 90 + i, 40)])
    seq.append([])
    write("three_fingers", frames(0.0, seq))
    # A stroke started right after a key press with the fingers far apart: typing.
    typing = [{"t": 0.0, "key": 0}]
    typing += two_finger_stroke(lambda u: (65 + 20 * u, 40), t0=0.3, spread=75)
    write("stroke_while_typing", typing)
    # Window mode: entered with the hold-and-slide gesture (slide up resizes by default, so
    # slide down to move), the pointer moves, then a one-finger tap ends it.
    wm = window_gesture(0.0, slide_up=False)
    wm.append({"t": 0.3, "pointer": [700, 500]})
    wm.append({"t": 0.4, "pointer": [760, 470]})
    wm += frames(0.6, [[(7, 3, 60, 30)], [(7, 4, 60, 30)], []])
    write("window_move_tap", wm)
    # Window mode ended by Escape.
    wm = window_gesture(0.0, slide_up=False)
    wm.append({"t": 0.3, "pointer": [650, 450]})
    wm.append({"t": 0.5, "key": 53})
    wm.append({"t": 0.6, "pointer": [700, 400]})
    write("window_escape", wm)
    # Window mode (resize) ended by a left click.
    wm = window_gesture(0.0, slide_up=True)
    wm.append({"t": 0.3, "pointer": [660, 480]})
    wm.append({"t": 0.5, "click": "left"})
    write("window_resize_click", wm)


if __name__ == "__main__":
    main()
