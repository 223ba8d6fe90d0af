#!/usr/bin/python3
"""Misbehaving CLIPBOARD owners for the end-to-end tests (python3-xlib).

Usage: xowner.py MODE FILE
  files     a file manager's copy of FILE's path: text/uri-list,
            x-special/gnome-copied-files and UTF8_STRING (the path) together
  switch    a first window offers plain text; once it has named its targets a
            second window takes the clipboard and offers FILE's text marked secret
  nohint    offers FILE's text and the secret hint, but refuses to hand the hint over
  silent    names its targets (our mark, the hint, text) and never answers a data
            request

Prints "owning" once it owns the clipboard, and "request TARGET" for every request.
"""
import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event

mode, path = sys.argv[1], sys.argv[2]
with open(path, 'rb') as f:
    content = f.read()

d = display.Display()
root = d.screen().root
atom = d.intern_atom
CLIPBOARD = atom('CLIPBOARD')
TARGETS = atom('TARGETS')
UTF8 = atom('UTF8_STRING')
HINT = atom('x-kde-passwordManagerHint')
MARK = atom('application/x-zorvik-owner')
URIS = atom('text/uri-list')
GNOME = atom('x-special/gnome-copied-files')


def window():
    w = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    w.change_attributes(event_mask=X.PropertyChangeMask)
    return w


def notify(req, prop):
    req.requestor.send_event(
        event.SelectionNotify(time=req.time, requestor=req.requestor, selection=req.selection,
                              target=req.target, property=prop),
        event_mask=0)
    d.flush()


def give(req, type_, data, fmt=8):
    req.requestor.change_property(req.property, type_, fmt, data)
    notify(req, req.property)


def take(w):
    w.set_selection_owner(CLIPBOARD, X.CurrentTime)
    d.flush()
    if d.get_selection_owner(CLIPBOARD) != w:
        sys.exit('could not take the clipboard')


first = window()
second = window()
uri = b'file://' + content.strip()
offers = {
    # window: {target: (type, data)}; a missing data entry means no answer
    'files': {first: {URIS: (URIS, uri + b'\r\n'), GNOME: (GNOME, b'copy\n' + uri),
                      UTF8: (UTF8, content.strip())}},
    'switch': {first: {UTF8: (UTF8, b'Ala ma kota.')},
               second: {HINT: (HINT, b'secret'), UTF8: (UTF8, content)}},
    'nohint': {first: {HINT: None, UTF8: (UTF8, content)}},
    'silent': {first: {MARK: None, HINT: None, UTF8: None}},
}[mode]

take(first)
print('owning', flush=True)
while True:
    e = d.next_event()
    if e.type != X.SelectionRequest:
        continue
    name = d.get_atom_name(e.target)
    print('request', name, flush=True)
    served = offers.get(e.owner, {})
    if e.target == TARGETS:
        give(e, Xatom.ATOM, [TARGETS] + list(served), 32)
        if mode == 'switch' and e.owner == first:
            take(second)
    elif e.target in served and served[e.target] is not None:
        give(e, *served[e.target])
    elif e.target in served and mode == 'silent':
        pass  # never answered
    else:
        notify(e, X.NONE)  # refused
