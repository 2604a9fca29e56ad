# Font tables: filled in by the font converter (see tools/); empty until then.
set(TORVANE_FONT_SOURCES "")
