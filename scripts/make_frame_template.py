#!/usr/bin/env python3
"""Writes the sample's picture-frame template, content/sample/prefabs/scenes/cp2/Gorogoa.prefab.

The frame holds 16 stage cards, each a deck entry of panels A and B with their pictures, the
elements the player presses and drags, and the zoom layers; writing that tree by hand would repeat
the same nodes a few hundred times. The cards are listed below (CARDS); the pictures they name are
drawn by make_sample_assets.py ("scene/cp2/frame_<name>", "frame_panel_<card><panel>").

    scripts/make_frame_template.py           # writes the template
    scripts/make_frame_template.py --check   # exits 1 when the file would change
"""
import argparse
import json
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sample", "prefabs", "scenes", "cp2",
                   "Gorogoa.prefab")

FRAME_POS = [0, 160]         # the frame and the card container, canvas units from the screen centre
FRAME_SIZE = [960, 960]      # the frame's border shows 40 units around the cards
CARD_SIZE = [880, 880]
PANEL = {"A": [0, 220], "B": [0, -220]}
PANEL_SIZE = [880, 440]  # the panels cover the card: between them the pointer would reach the frame
ELEMENT = [140, 140]

# Per card, per panel: (name, x, y, kind) with kind "drag" (a draggable element), "tap" (an element),
# "pic" (a picture) or "pic0" (a picture that starts transparent), "drop" (an element dragged onto),
# "mark" (an empty object: a place the rules move a picture to). "add"/"rem" list the panels with a
# zoom-in / zoom-out layer; "layer" puts elements on a layer: {("rem", "B"): [...]}.
CARDS = [
    # 0: drag the chair onto panel B; B can be enlarged (a story line)
    {"A": [("yi", -200, 0, "drag")], "add": ["B"]},
    # 1: the chair is in; enlarge B, tap the gong
    {"A": [("yiZi", -250, 0, "pic"), ("fuReng", 0, 0, "pic"), ("xiTai", 250, 0, "pic")], "add": ["B"],
     "layer": {("add", "B"): [("luo", 150, -20, "tap")]}},
    # 2: shrink B, drag "dai" (its ghost is "dai2") onto the gate
    {"A": [("Churchgate", 250, 0, "drop")], "rem": ["B"],
     "layer": {("rem", "B"): [("dai", -200, 0, "drag0", [("dai2", 0, 0, "pic")])]}},
    # 3: drag the lady onto panel B
    {"A": [("fuReng", -150, 0, "drag"), ("dai", 150, 0, "pic")]},
    # 4: enlarge A, tap the necklace
    {"A": [("xuYuan", -250, 60, "pic"), ("daiFalse", 250, 60, "pic"), ("fuReng", 0, -80, "pic"),
           ("fuRengKu", 0, -80, "pic0")], "add": ["A"],
     "layer": {("add", "A"): [("xiangLian", 0, 0, "tap")]}},
    # 5: drag the lady onto the gate
    {"A": [("Churchgate", 250, 0, "drop")], "B": [("fuReng", -200, 0, "drag")]},
    # 6: drag the child onto the gate
    {"A": [("guanJia", -250, 0, "pic"), ("chang", 0, 0, "pic"), ("Churchgate", 250, 0, "drop")],
     "B": [("child", -200, 0, "drag")]},
    # 7: drag both "dai" and "shu" onto panel B
    {"A": [("rong", 0, 80, "pic0"), ("dai0", -250, 80, "pic0"), ("shu0", 250, 80, "pic0"),
           ("dai", -250, -100, "drag0"), ("shu", 250, -100, "drag")]},
    # 8: tap the door
    {"A": [("men", 0, 0, "tap")]},
    # 9: tap the painting
    {"B": [("hua", 0, 0, "tap")]},
    # 10: the boat drifts; drag "dai" onto panel A
    {"A": [("chuan", -300, -80, "pic"), ("pos1", 0, -80, "mark"), ("pos2", 300, -80, "mark"),
           ("rong", -250, 100, "pic"), ("rong1", -250, 100, "pic0"), ("shu0", 250, 100, "pic"),
           ("shu1", 250, 100, "pic0")],
     "B": [("dai", 0, 0, "drag")]},
    # 11: shrink A and B, tap the painting
    {"A": [("hua", 0, 0, "tap")], "B": [("fang", -200, 0, "pic0"), ("mo", 200, 0, "pic0")], "rem": ["A", "B"]},
    # 12: drag "rongB" onto the gate with A as it is; shrink A; drag "momo" onto panel A
    {"A": [("dai", -250, 100, "pic"), ("dai2", -250, 100, "pic0"), ("rong", 0, 100, "pic0"),
           ("rong2", 0, 100, "pic0"), ("Churchgate", 250, 0, "drop")],
     "B": [("rongB", -200, 0, "drag"), ("momo", 200, 0, "drag")], "rem": ["A", "B"]},
    # 13: enlarge A, tap the brush
    {"A": [("mo", -300, 60, "pic0"), ("mo1", -300, 60, "pic0"), ("dai1", -100, 60, "pic0"),
           ("dai2", -100, 60, "pic0"), ("mo2", 100, 60, "pic0"), ("xiang", 300, 60, "pic0")], "add": ["A"],
     "layer": {("add", "A"): [("bi", 0, -60, "tap")]}},
    # 14: shrink A, drag "dai" onto the gate
    {"A": [("Churchgate", 250, 0, "drop")], "B": [("dai", -200, 0, "drag")], "rem": ["A"]},
    # 15: the closing card
    {"A": [("A1", 0, 0, "pic"), ("A2", -250, 80, "pic0"), ("A3", 250, 80, "pic0"), ("deng", 0, 120, "pic0"),
           ("fang", -150, -80, "pic0"), ("fang3", -150, -80, "pic0")]
          + [("fangPoses%d" % i, -150, -80, "pic0") for i in range(1, 7)]
          + [("fangFire%d" % i, -150, -80, "pic0") for i in range(1, 5)]
          + [("pos", 300, 120, "mark_image")],
     "B": [("shu", -300, 0, "pic"), ("xiao1", -100, 0, "pic"), ("xiao2", -100, 0, "pic0"), ("dai", 100, 0, "pic0"),
           ("dai2", 100, 0, "pic0"), ("dai3", 100, 0, "pic0"), ("xizi1", 300, 0, "pic"), ("xizi2", 300, 0, "pic0")]},
]


def rect(pos=(0, 0), size=(100, 100)):
    return {"pos": list(pos), "size": list(size)}


STRETCH = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pos": [0, 0], "size": [0, 0]}
FRAME_REF = {"ref": "", "component": "Gorogoa"}


def transparent_group(blocks=True):
    return {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": blocks}}


def image(sprite=None, colour=None, hits=True):
    fields = {}
    if sprite:
        fields["sprite"] = "scene/cp2/" + sprite
    if colour:
        fields["color"] = colour
    if not hits:
        fields["raycastTarget"] = False
    return {"type": "Image", "fields": fields}


def fade(time=1.0):
    return {"type": "NewTranSparency", "fields": {"time": time, "wait_time": 0, "timer": 0}}


def element_fields(draggable):
    fields = {"parten": FRAME_REF}
    if draggable:
        fields["isSelect"] = True
    return {"type": "GorogoaItem", "fields": fields}


def node(entry):
    name, x, y, kind = entry[:4]
    children = entry[4] if len(entry) > 4 else []
    n = {"name": name, "rect": rect((x, y), ELEMENT)}
    if kind == "mark":
        n["rect"] = rect((x, y), (10, 10))
        return n
    if kind == "mark_image":
        n["rect"] = rect((x, y), (10, 10))
        n["components"] = [image(colour=[1, 1, 1, 0], hits=False)]
        return n
    sprite = "frame_" + name.lower()
    comps = []
    if kind in ("pic", "pic0"):
        comps.append(image(sprite, hits=False))
        if kind == "pic0":
            comps.append(transparent_group())
    else:
        comps.append(image(sprite))
        if kind == "drag0":
            comps.append(transparent_group())
        comps.append(element_fields(kind in ("drag", "drag0")))
        if kind == "drop":
            n["rect"] = rect((x, y), (160, 220))
    n["components"] = comps
    if children:
        n["children"] = [dict(node(c), rect=STRETCH) for c in children]
    return n


def panel(card, which, entries):
    return {"name": which, "rect": rect(PANEL[which], PANEL_SIZE),
            "components": [image(colour="#2A2118"), {"type": "RectMask2D"}, element_fields(False)],
            "children": [{"name": which, "rect": STRETCH, "components": [image("frame_panel_%02d%s" % (card, which.lower()))]}]
                        + [node(e) for e in entries]}


def layers(card, layout, kind):
    out = []
    for which in layout.get(kind, []):
        out.append({"name": which, "rect": rect(PANEL[which], PANEL_SIZE),
                    "components": [image("frame_layer_" + ("in" if kind == "add" else "out"), hits=False),
                                   transparent_group(False), fade()],
                    "children": [node(e) for e in layout.get("layer", {}).get((kind, which), [])]})
    return {"name": kind, "rect": STRETCH, "children": out}


def card(index, layout):
    return {"name": "card%02d" % index, "rect": STRETCH,
            "components": [transparent_group(False), fade(), {"type": "GorogoaItemData"}],
            "children": [panel(index, "A", layout.get("A", [])), panel(index, "B", layout.get("B", [])),
                         layers(index, layout, "add"), layers(index, layout, "rem")]}


def button(name, x, label, active=False, y=0):
    return {"name": name, "active": active, "rect": rect((x, y), (130, 90)),
            "components": [image(colour="#6B4A2A"), {"type": "Button"}],
            "children": [{"name": "label", "rect": STRETCH, "components": [
                {"type": "Text", "fields": {"text": label, "fontSize": 40, "color": "#FFFFFF", "alignment": "MiddleCenter",
                                            "raycastTarget": False}}]}]}


def mark(name, which):
    y = FRAME_POS[1] + PANEL[which][1]
    return {"name": name, "active": False, "rect": rect((0, y), (PANEL_SIZE[0] + 16, PANEL_SIZE[1] + 16)),
            "components": [image(colour=[1, 0.9, 0.5, 0.25], hits=False)]}


def template():
    return {
        "name": "Gorogoa",
        "rect": STRETCH,
        "components": [{"type": "Gorogoa", "fields": {
            "copy": {"ref": "copy"}, "sel1": {"ref": "sel1"}, "sel2": {"ref": "sel2"},
            "Bg": {"ref": "Bg", "component": "NewTranSparency"},
            "Bg1": {"ref": "Bg1", "component": "NewTranSparency"},
            "bgKuang": {"ref": "bgKuang", "component": "NewTranSparency"}}}],
        "children": [
            {"name": "Bg", "rect": STRETCH, "components": [image("frame_bg"), {"type": "CanvasGroup"}, fade(1.5)]},
            {"name": "Bg1", "rect": rect((0, 700), (560, 110)),
             "components": [image("frame_title"), {"type": "CanvasGroup"}, fade(1.5)]},
            {"name": "bgKuang", "rect": rect(FRAME_POS, FRAME_SIZE),
             "components": [image("frame_border"), {"type": "CanvasGroup"}, fade(1.5),
                            {"type": "GorogoaItem", "fields": {"parten": FRAME_REF}}]},
            {"name": "gameContent", "rect": rect(FRAME_POS, CARD_SIZE),
             "components": [{"type": "CanvasGroup"}, fade(1.5)],
             "children": [card(i, layout) for i, layout in enumerate(CARDS)]},
            mark("sel1", "A"),
            mark("sel2", "B"),
            {"name": "ButtonContent", "rect": rect((0, -410), (900, 100)),
             "children": [button("rem1", -330, "A-"), button("add1", -180, "A+"), button("rem2", 180, "B-"),
                          button("add2", 330, "B+")]},
            button("win", 0, "WIN", y=-490),
            {"name": "copy", "rect": rect((0, 0), ELEMENT),
             "components": [image(hits=False), {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": False}}]},
        ],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report whether the file would change")
    args = parser.parse_args()
    data = (json.dumps(template(), ensure_ascii=False, indent=1) + "\n").encode("utf-8")
    old = open(OUT, "rb").read() if os.path.exists(OUT) else None
    if old == data:
        return 0
    if args.check:
        print("would change " + OUT)
        return 1
    with open(OUT, "wb") as f:
        f.write(data)
    print("wrote " + OUT)
    return 0


if __name__ == "__main__":
    sys.exit(main())
