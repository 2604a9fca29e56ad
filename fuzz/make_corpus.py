#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/corpus/TARGET/ (what fuzzing found beyond them, merged with
libFuzzer's -merge=1, lies in fuzz/corpus/TARGET/found/): design models in the byte form that fuzz/generator_input.h
reads, each followed by a template; names and dictionaries for valname; key scripts for keyscript.
Seeds built from the shipped templates (data/*.res) are added when those files are there."""
import os, struct

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data')
TYPES = ["Boolean", "Char", "Integer", "Longint", "Real", "String", "Word"]


def text(s, width):
    b = s.encode('latin-1')[:width - 1]
    return bytes([len(b)]) + b


def model(elements, array=False, single=True, arrmax=100, opt=(0, 0, 1, 1, 0, 1), colours=(9, 15, 7, 0, 8),
          ask="Enter your choice :", author="(c) The Torvane Project 2026", title="A Skeleton Program"):
    mode = (2 if array else 0) | (4 if single else 0)
    out = bytes([mode]) + struct.pack('<H', len(elements))
    for i in range(10):
        name, desc, typ, maxlen = elements[i] if i < len(elements) else ("", "", "Boolean", 0)
        out += text(name, 13) + text(desc, 13) + bytes([TYPES.index(typ)]) + struct.pack('<H', maxlen + 99)
    if elements:
        out += bytes([0])  # DBKey
    out += struct.pack('<H', arrmax) + bytes([sum(f << i for i, f in enumerate(opt))]) + bytes(colours)
    return out + text(ask, 26) + text(author, 34) + text(title, 34)


DEFAULT = [("VariableName", "VariableDesc", "Boolean", 0)]
THREE = DEFAULT + [("Age", "Age of", "Integer", 0), ("Name", "Full name", "String", 30)]
# Names that are words of the language (written with '&') among names that are not.
WORDS = [("begin", "Start", "Integer", 0), ("Next", "Next one", "Word", 0), ("RECORD", "Entry", "String", 12)]

TEMPLATES = {
    'declare': [b"type\n  Rec = record\n\x02$01: 2;\x02\n  end;\n\x02>  Next : ^Rec;\n\x02@var A : array [1..\x02?] of Rec;\n"
                b"\x02\x1d  Prev : ^Rec;\n\x02* a comment line\n\x02#not read\n",
                b"\x02$0123456789\x02\n\x02$1\x02\x02?\n"],
    'module': [b"\x02* modules\n\x021\nsingle list\n\x02A\nadd single\n\x02V\nview single\n\x02D\ndelete single\n"
               b"\x022\ndouble list\n\x02A\nadd double\n\x023\narray\n\x02M\nmodify array\n\x02#\n",
               b"\x02\x02A\x023\x02Aadd\n\x02*c\nx\n\x02#"],
    'menu': [b"Title \x025 by \x026\ncolours \x021 \x022 \x023 \x024 \x027 \x02%\n\x02+  item \x02!\n\x02+  item \x02!\n"
             b"\x02+  item \x02!\n\x02A\nadd \x02+\x02!\n\x02/\x02B\nabout\n\x02/\x02X\nquit\n\x02/\x028\n\x02#",
             b"\x02P\x02/\x02V\x02+\x02!\x02/\x02M\nskipped\n\x02/\x02#"],
}

# Templates that switch the extended codes on (first line an STX '*' comment holding the marker word).
EXTENDED = {
    'declare': [b"\x02* torvane-extended\ntype\n  Rec = record\n\x02[    \x02n : \x02t; { \x02d \x02y \x02l \x02i }\n\x02]"
                b"  end;\nconst Key = \x02k; Count = \x02c; Size = \x02z;\n\x02(S uses strings\x02)\x02(0 array\x02(2 no\x02)\x02)\n"
                b"names: \x02[\x02n\x02(K*\x02)\x02(n#\x02)\x02,, \x02]\n\x02[\x02>dropped\x02]\x02#",
                b"\x02* torvane-extended\n\x02[\x02(f\x02[\x02#\x02$01\x02\x02]\x02(B\x02(C",
                b"\x02* torvane-extended\nuses \x02u;\n\x02[  R.\x02(&&\x02)\x02n;\n\x02]\x02(&\x02u\x02)\x02#"],
    'module': [b"\x02* torvane-extended\n\x021\nlist of \x02c \x02n\n\x02A\nadd \x02[\x02n\x02,, \x02]\n\x02D x\n\x02n no end\n"
               b"\x02V\n\x02(x\x02D\ndelete\x02)\x02[\x02V\x02t\x02\x02]\x022\nlater\n\x02#",
               b"\x02* torvane-extended\n\x023\x02[\x02M\x02(\x02)\x02,",
               b"\x02* torvane-extended\n\x022\nuses \x02u;\n\x02A\n\x02[\x02(&&\x02)\x02n \x02]\n\x02D\n\x02u\n\x02#"],
    'menu': [b"\x02* torvane-extended\n\x025 \x02k/\x02c\n\x02[\x02+ \x02i \x02n '\x02d'\x02(K key\x02)\x02,,\n\x02]"
             b"\x02A\n\x02[\x02n\x02/\x02]\x02/\x02[\x02V\x02n\x02/\x02P\x02/\x02]\x02#",
             b"\x02* torvane-extended\n\x02[\x02X\x02(E\x02!",
             b"\x02* torvane-extended\nuses \x02u;\n\x02A\n\x02[\x02+\x02(&&\x02)\x02n\x02,,\x02]\x02/\x02#"],
}


def write(target, name, data):
    d = os.path.join(HERE, 'corpus', target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), 'wb') as f:
        f.write(data)


def main():
    shipped = {'declare': 'Declare.res', 'module': 'Module.res', 'menu': 'Menus.res'}
    for target, templates in TEMPLATES.items():
        for i, t in enumerate(templates):
            write(target, 'default-%d' % i, model(DEFAULT) + t)
            write(target, 'three-array-%d' % i, model(THREE, array=True, arrmax=50) + t)
            write(target, 'double-all-%d' % i, model(THREE, single=False, opt=(0,) * 6) + t)
        for i, t in enumerate(EXTENDED[target]):
            write(target, 'extended-default-%d' % i, model(DEFAULT) + t)
            write(target, 'extended-three-array-%d' % i, model(THREE, array=True, arrmax=50, opt=(0,) * 6) + t)
            write(target, 'extended-empty-%d' % i, model([], single=False) + t)
            write(target, 'extended-words-%d' % i, model(WORDS, array=True, opt=(0,) * 6) + t)
        write(target, 'empty-list', model([], opt=(1,) * 6) + templates[0])
        path = os.path.join(DATA, shipped[target])
        if os.path.exists(path):
            with open(path, 'rb') as f:
                body = f.read()
            write(target, 'shipped-default', model(DEFAULT) + body)
            write(target, 'shipped-array', model(THREE, array=True, arrmax=50, opt=(0,) * 6) + body)
            write(target, 'shipped-double', model(THREE, single=False) + body)

    # valname: mode (LstInd, dictionary present), ten names in use, the typed name, the dictionary.
    def names(inuse):
        return b''.join(text(inuse[i] if i < len(inuse) else "", 13) for i in range(10))
    dictionary = b"\x02 Reserved words of Pascal\n\nbegin\nend\nprogram\nvar\n"
    dic = os.path.join(DATA, 'RWord.Dic')
    if os.path.exists(dic):
        with open(dic, 'rb') as f:
            dictionary = f.read()
    for i, (n, typed) in enumerate([(1, "Age"), (1, "VariableName"), (2, "begin"), (0, ""), (3, "1a-b"),
                                    (1, "BEGIN"), (0, "Total_2"), (10, "x")]):
        inuse = ["VariableName", "Age", "Name", "a", "b", "c", "d", "e", "f", "g"][:n]
        write('valname', 'seed-%d' % i, bytes([0x80 | n]) + names(inuse) + text(typed, 13) + dictionary)

    for i, s in enumerate([b"<Alt+I>Age<Enter>Years<Enter><Down><Down><Enter><Alt+N>",
                           b"<wait 600><snap a.png><dump m.json><0x00><0x31><lt><Ctrl+Z><F10>\nabc",
                           b"<Esc><Space><Tab><Backspace><Up><Down><Left><Right><Del><Home><End><PgUp><PgDn><Ins>"]):
        write('keyscript', 'seed-%d' % i, s)


main()
