{ The platform layer of a program written by Torvane for Pascal, with a small
  record keeper around it that exercises every routine.

  Everything that differs between Linux (and other Unix systems) and
  Windows is in the routines of the section "Platform layer": each has a
  branch for UNIX and one for WINDOWS, both compiled, so that the
  same source compiles with Free Pascal for both:

    fpc LAYER.pas                   (on Linux, or on Windows)
    fpc -Twin64 -Px86_64 LAYER.pas  (for 64-bit Windows, from Linux) }
program Layer;

{$mode fpc}{$H-}{$I-}

uses
  Crt
  {$IFDEF UNIX}, BaseUnix, Unix, TermIO{$ENDIF}
  {$IFDEF WINDOWS}, Windows{$ENDIF};

{ ------------------------------------------------------------------------
  Platform layer
  ------------------------------------------------------------------------ }

const
  { What TakeLock found. }
  LockTaken = 0;   { this copy of the program holds the lock }
  LockBusy = 1;    { another copy of the program holds it }
  LockFailed = 2;  { the lock file could not be made (a read-only folder) }

  { What PathKind found. }
  PathAbsent = 0;
  PathRegular = 1;
  PathOther = 2;   { a folder, a FIFO, a device: never to be opened }

{$IFDEF UNIX}
var
  LockHandle : cint = -1;
{$ENDIF}
{$IFDEF WINDOWS}
const
  MOVEFILE_WRITE_THROUGH = 8;  { not among the RTL's constants }
var
  LockHandle : THandle = INVALID_HANDLE_VALUE;
  PendingScan : Char = #0;  { the second half of an extended key }
  InputEnded : Boolean = False;
{$ENDIF}

{ Takes the lock that keeps a second copy of the program, started in the
  same folder, away from the records. The lock belongs to an open handle of
  the lock file, not to the file itself: the system drops it when the
  program ends in any way, a crash or a kill included, so a lock is never
  left behind. The (empty) lock file stays in the folder; it must not be
  deleted at the end, or a third copy could lock a new file while a second
  still holds the old one. }
function TakeLock(const LockName : String) : Integer;
var
  Z : String;
begin
  Z := LockName + #0;
{$IFDEF UNIX}
  LockHandle := FpOpen(@Z[1], O_RDWR or O_CREAT, &644);
  if LockHandle < 0 then
    TakeLock := LockFailed
  else if FpFlock(LockHandle, LOCK_EX or LOCK_NB) = 0 then
    TakeLock := LockTaken
  else
  begin
    FpClose(LockHandle);
    LockHandle := -1;
    TakeLock := LockBusy;
  end;
{$ENDIF}
{$IFDEF WINDOWS}
  { Share mode 0: nobody else may open the file while this handle is open. }
  LockHandle := CreateFile(@Z[1], GENERIC_READ or GENERIC_WRITE, 0, nil,
    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  if LockHandle <> INVALID_HANDLE_VALUE then
    TakeLock := LockTaken
  else if GetLastError = ERROR_SHARING_VIOLATION then
    TakeLock := LockBusy
  else
    TakeLock := LockFailed;
{$ENDIF}
end;

procedure DropLock;
begin
{$IFDEF UNIX}
  if LockHandle >= 0 then FpClose(LockHandle);
  LockHandle := -1;
{$ENDIF}
{$IFDEF WINDOWS}
  if LockHandle <> INVALID_HANDLE_VALUE then CloseHandle(LockHandle);
  LockHandle := INVALID_HANDLE_VALUE;
{$ENDIF}
end;

{ Whether Name is a regular file, absent, or something else, found out
  without opening it: opening a FIFO waits until someone writes to it. }
function PathKind(const Name : String) : Integer;
var
  Z : String;
{$IFDEF UNIX}
  Info : Stat;
{$ENDIF}
{$IFDEF WINDOWS}
  Attr : DWord;
{$ENDIF}
begin
  Z := Name + #0;
{$IFDEF UNIX}
  Info := Default(Stat);
  if FpStat(@Z[1], Info) <> 0 then
  begin
    if FpGetErrno = ESysENOENT then
      PathKind := PathAbsent
    else
      PathKind := PathOther;
  end
  else if FpS_ISREG(Info.st_mode) then
    PathKind := PathRegular
  else
    PathKind := PathOther;
{$ENDIF}
{$IFDEF WINDOWS}
  Attr := GetFileAttributes(@Z[1]);
  if Attr = INVALID_FILE_ATTRIBUTES then
  begin
    if (GetLastError = ERROR_FILE_NOT_FOUND)
      or (GetLastError = ERROR_PATH_NOT_FOUND) then
      PathKind := PathAbsent
    else
      PathKind := PathOther;
  end
  else if Attr and (FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_DEVICE) <> 0 then
    PathKind := PathOther
  else
    PathKind := PathRegular;
{$ENDIF}
end;

{ Whether an open file is a file on a disk. Windows takes some names in any
  folder for devices (CON, NUL, AUX, COM1 and more, with any extension):
  PathKind sees them as files, this check on the opened handle does not. }
function IsDiskFile(Handle : THandle) : Boolean;
{$IFDEF UNIX}
var
  Info : Stat;
begin
  Info := Default(Stat);
  IsDiskFile := (FpFStat(Handle, Info) = 0) and FpS_ISREG(Info.st_mode);
end;
{$ENDIF}
{$IFDEF WINDOWS}
begin
  IsDiskFile := GetFileType(Handle) = FILE_TYPE_DISK;
end;
{$ENDIF}

{ Makes the system write what it holds of an open file to the disk; False
  when it could not. Pass FileRec(F).Handle for a typed or untyped file, or
  TextRec(T).Handle after Flush(T) for a text file. }
function FlushToDisk(Handle : THandle) : Boolean;
begin
{$IFDEF UNIX}
  FlushToDisk := FpFsync(Handle) = 0;
{$ENDIF}
{$IFDEF WINDOWS}
  FlushToDisk := FlushFileBuffers(Handle);
{$ENDIF}
end;

{ Puts the closed file NewName in the place of OldName in one step: at any
  moment the folder holds either the whole old file or the whole new one.
  NewName must already be on the disk (FlushToDisk before closing it) and
  neither file may be open: Windows renames no open file. }
function ReplaceFile(const NewName, OldName : String) : Boolean;
var
  ZNew, ZOld : String;
{$IFDEF UNIX}
  Dir : cint;
{$ENDIF}
begin
  ZNew := NewName + #0;
  ZOld := OldName + #0;
{$IFDEF UNIX}
  ReplaceFile := FpRename(@ZNew[1], @ZOld[1]) = 0;
  { The rename itself is on the disk once the folder is. }
  Dir := FpOpen(PChar('.'), O_RDONLY, 0);
  if Dir >= 0 then
  begin
    FpFsync(Dir);
    FpClose(Dir);
  end;
{$ENDIF}
{$IFDEF WINDOWS}
  ReplaceFile := MoveFileEx(@ZNew[1], @ZOld[1],
    MOVEFILE_REPLACE_EXISTING or MOVEFILE_WRITE_THROUGH);
{$ENDIF}
end;

type
  TTerminal = record
    Columns, Lines : Integer;
  end;

{ The terminal's size in columns and lines now (it may have changed since
  the program started). }
function TerminalSize : TTerminal;
var
  Size : TTerminal;
{$IFDEF UNIX}
  Window : TWinSize;
begin
  Size.Columns := 0;
  Size.Lines := 0;
  Window := Default(TWinSize);
  if (FpIOCtl(1, TIOCGWINSZ, @Window) = 0) and (Window.ws_col > 0)
    and (Window.ws_row > 0) then
  begin
    Size.Columns := Window.ws_col;
    Size.Lines := Window.ws_row;
  end
  else if (ScreenWidth > 0) and (ScreenHeight > 0) then
  begin
    Size.Columns := ScreenWidth;
    Size.Lines := ScreenHeight;
  end;
{$ENDIF}
{$IFDEF WINDOWS}
  Info : TConsoleScreenBufferInfo;
begin
  Size.Columns := 0;
  Size.Lines := 0;
  Info := Default(TConsoleScreenBufferInfo);
  { The window on the console's buffer, not the buffer, which is far longer. }
  if GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), Info) then
  begin
    Size.Columns := Info.srWindow.Right - Info.srWindow.Left + 1;
    Size.Lines := Info.srWindow.Bottom - Info.srWindow.Top + 1;
  end;
{$ENDIF}
  if (Size.Columns <= 0) or (Size.Lines <= 0) then
  begin
    Size.Columns := 80;
    Size.Lines := 24;
  end;
  TerminalSize := Size;
end;

{ Text colour Fg on background Bg, both 0 to 15. Crt's TextBackground keeps
  only the dark backgrounds 0 to 7 on every system. A Windows console shows
  all sixteen through the high bit of the attribute; a Unix terminal needs
  the escape codes 100 to 107 for the bright ones, written past Crt, which
  would count them as characters on the screen. }
procedure SetColours(Fg, Bg : Byte);
{$IFDEF UNIX}
const
  AnsiHue : array[0..7] of Char = '04261537';
var
  S : String;
begin
  Fg := Fg and 15;
  Bg := Bg and 15;
  TextColor(Fg);
  TextBackground(Bg and 7);
  if IsATTY(StdOutputHandle) = 1 then
  begin
    S := #27'[0;';
    if Fg > 7 then S := S + '9' else S := S + '3';
    S := S + AnsiHue[Fg and 7] + ';';
    if Bg > 7 then S := S + '10' else S := S + '4';
    S := S + AnsiHue[Bg and 7] + 'm';
    FpWrite(StdOutputHandle, @S[1], Length(S));
  end;
end;
{$ENDIF}
{$IFDEF WINDOWS}
begin
  TextAttr := (Fg and 15) or ((Bg and 15) shl 4);
end;
{$ENDIF}

{ The next key, as Crt's ReadKey gives it: an extended key (an arrow, F1)
  reads as #0 followed by its scan code; #0 alone, again and again, once
  piped input has ended. On Windows the console is read here with
  ReadConsoleInput, which waits for a key: Crt's ReadKey polls the console,
  which Wine's console in a Unix terminal never fills. }
function NextKey : Char;
{$IFDEF UNIX}
begin
  NextKey := ReadKey;
end;
{$ENDIF}
{$IFDEF WINDOWS}
var
  Input : THandle;
  Mode, Count : DWord;
  Event : TInputRecord;
  C : Char;
begin
  NextKey := #0;
  if PendingScan <> #0 then
  begin
    NextKey := PendingScan;
    PendingScan := #0;
    Exit;
  end;
  if InputEnded then Exit;
  Input := GetStdHandle(STD_INPUT_HANDLE);
  Mode := 0;
  Count := 0;
  if not GetConsoleMode(Input, Mode) then
  begin
    { Piped or redirected input: one byte at a time. }
    C := #0;
    if ReadFile(Input, C, 1, Count, nil) and (Count = 1) then
      NextKey := C
    else
      InputEnded := True;
    Exit;
  end;
  Event := Default(TInputRecord);
  repeat
    if not ReadConsoleInputA(Input, Event, 1, Count) or (Count <> 1) then
    begin
      InputEnded := True;
      Exit;
    end;
    if (Event.EventType = KEY_EVENT) and Event.Event.KeyEvent.bKeyDown then
    begin
      C := Event.Event.KeyEvent.AsciiChar;
      if C <> #0 then
      begin
        NextKey := C;
        Exit;
      end;
      { No character: an extended key, unless it is Shift, Ctrl or Alt alone. }
      if not (Event.Event.KeyEvent.wVirtualKeyCode in [VK_SHIFT, VK_CONTROL,
        VK_MENU, VK_CAPITAL, VK_NUMLOCK, VK_SCROLL]) then
      begin
        PendingScan := Chr(Event.Event.KeyEvent.wVirtualScanCode and 255);
        Exit;
      end;
    end;
  until False;
end;
{$ENDIF}

{ ------------------------------------------------------------------------
  A small record keeper that uses every routine above
  ------------------------------------------------------------------------ }

type
  TEntry = String[40];

const
  DataName = 'LAYER.dat';
  NewName = 'LAYER.new';
  LockName = 'LAYER.lck';
  EntryMax = 1000;

var
  Entries : array[1..EntryMax] of TEntry;
  EntryCount : Integer;

procedure Say(const S : String);
begin
  SetColours(15, 1);
  Writeln(S);
end;

procedure WaitAndHalt(Code : Integer);
begin
  Say('Press any key.');
  NextKey;
  NormVideo;
  Halt(Code);
end;

procedure LoadEntries;
var
  F : file of TEntry;
begin
  EntryCount := 0;
  if PathKind(DataName) = PathAbsent then Exit;
  Assign(F, DataName);
  FileMode := 0;
  Reset(F);
  if IOResult <> 0 then Exit;
  if not IsDiskFile(FileRec(F).Handle) then
  begin
    Close(F);
    Say(DataName + ' is not a regular file.');
    WaitAndHalt(2);
  end;
  while not Eof(F) and (EntryCount < EntryMax) do
  begin
    Read(F, Entries[EntryCount + 1]);
    if IOResult <> 0 then Break;
    Inc(EntryCount);
  end;
  Close(F);
  if IOResult <> 0 then ;
end;

{ A new record goes on the end of the data file and is on the disk before
  the program says it is kept. }
function AppendEntry(const E : TEntry) : Boolean;
var
  F : file of TEntry;
begin
  AppendEntry := False;
  Assign(F, DataName);
  FileMode := 2;
  if PathKind(DataName) = PathAbsent then Rewrite(F) else Reset(F);
  if IOResult <> 0 then Exit;
  Seek(F, FileSize(F));
  Write(F, E);
  AppendEntry := (IOResult = 0) and FlushToDisk(FileRec(F).Handle);
  Close(F);
  if IOResult <> 0 then AppendEntry := False;
end;

{ The whole data file written anew, as after a delete. }
function SaveAll : Boolean;
var
  F : file of TEntry;
  I : Integer;
  Ok : Boolean;
begin
  Assign(F, NewName);
  FileMode := 2;
  Rewrite(F);
  Ok := IOResult = 0;
  if Ok then
  begin
    for I := 1 to EntryCount do
      Write(F, Entries[I]);
    Ok := (IOResult = 0) and FlushToDisk(FileRec(F).Handle);
    Close(F);
    Ok := (IOResult = 0) and Ok;
  end;
  SaveAll := Ok and ReplaceFile(NewName, DataName);
end;

procedure ShowColours;
var
  I : Integer;
begin
  for I := 0 to 15 do
  begin
    SetColours(15 - I, I);
    Write(' ', Chr(Ord('A') + I), ' ');
  end;
  SetColours(15, 1);
  Writeln;
end;

function ReadEntry : TEntry;
var
  C : Char;
  E : TEntry;
begin
  E := '';
  repeat
    C := NextKey;
    if (C >= ' ') and (C <> #127) and (Length(E) < 40) then
    begin
      E := E + C;
      Write(C);
    end
    else if (C = #8) and (Length(E) > 0) then
    begin
      Delete(E, Length(E), 1);
      Write(#8' '#8);
    end;
  until (C = #13) or (C = #10) or (C = #0);
  Writeln;
  ReadEntry := E;
end;

var
  Size : TTerminal;
  I : Integer;
  Choice : Char;
  E : TEntry;

begin
  SetColours(15, 1);
  ClrScr;
  case TakeLock(LockName) of
    LockBusy :
      begin
        Say('The records are in use by another copy of this program.');
        WaitAndHalt(2);
      end;
    LockFailed :
      begin
        Say('The lock file ' + LockName + ' cannot be made here.');
        WaitAndHalt(2);
      end;
  end;
  if PathKind(DataName) = PathOther then
  begin
    Say(DataName + ' is not a regular file.');
    WaitAndHalt(2);
  end;
  LoadEntries;
  repeat
    Size := TerminalSize;
    Writeln('Terminal ', Size.Columns, ' x ', Size.Lines);
    ShowColours;
    Writeln(EntryCount, ' records. 1 add, 2 list, 3 delete last, 4 quit');
    Choice := NextKey;
    if Choice = #0 then
      if NextKey = #0 then Break;  { the end of piped input }
    case Choice of
      '1' :
        if EntryCount < EntryMax then
        begin
          Write('Name: ');
          E := ReadEntry;
          if AppendEntry(E) then
          begin
            Inc(EntryCount);
            Entries[EntryCount] := E;
            Writeln('Kept: ', E);
          end
          else
            Writeln('Not kept: the data file cannot be written.');
        end;
      '2' :
        for I := 1 to EntryCount do
          Writeln(I, '. ', Entries[I]);
      '3' :
        if EntryCount > 0 then
        begin
          Dec(EntryCount);
          if SaveAll then Writeln('Deleted.') else Writeln('Not saved.');
        end;
    end;
  until Choice = '4';
  DropLock;
  NormVideo;
  ClrScr;
  Writeln('Bye.');
end.
