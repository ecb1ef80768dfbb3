// The parts of the tool's manual that are prose of their own, in roff: what the tool is, and
// the sections on paths, passwords, JSON, CSV and the XML format, files and examples. The
// commands, their options and the exit codes come from the command table.
#include "cli/ManPage.h"

// Opens the page's prose, right after the heading and layout requests of ManPageText and before
// its COMMANDS section. The text is finished roff and does not pass through Escaped or Paragraph,
// so backslashes, minus signs and line starts have to be written here as roff needs them. The
// options in the synopsis are typed by hand and, unlike those under OPTIONS, do not follow a
// change in the option definitions.
QString ManPageIntroduction()
{
    // A raw string, so backslashes reach roff as they stand, and .SH follows the opening
    // parenthesis directly because a macro must start its line. Two-letter font macros such as .RB
    // and .IR switch fonts between arguments without a space: ".RB [ \-\-codepage" prints the
    // bracket in roman against the option in bold. Each .br starts a new form of the command,
    // which filling would otherwise run into the line before.
    return QStringLiteral(R"roff(.SH NAME
coffrel-cli \- read, change, search and convert Coffrel safes from the command line
.SH SYNOPSIS
.B coffrel-cli
.RB [ \-\-codepage
.IR N ]
.RB [ \-\-password\-fd
.IR N ]
.RB [ \-q ]
.I COMMAND
.RI [ options ]
.I ARGUMENTS
.br
.B coffrel-cli \-\-help
.br
.B coffrel-cli
.I COMMAND
.B \-\-help
.br
.B coffrel-cli \-\-version
.SH DESCRIPTION
.B coffrel-cli
works on the safes of
.BR coffrel (1)
without its window: a safe is one encrypted file holding a tree of
categories and cards, and a card holds named values (a login, a password, a
note).
The tool backs safes up as XML or CSV, builds them from scripts, edits,
moves and searches cards, prints one value for a script and puts a value on
the clipboard for a while.
Every command that changes a safe writes it through a temporary file, so a
failed write leaves the previous file whole; a refused change leaves the
file untouched.
)roff");
}

// Describes the formats a user or script relies on, so it has to change together with the code
// that reads and writes them. The JSON shapes, for instance, mirror WriteTreeJson and
// WriteShowJson: the same keys, though listed here in reading order, while the writer puts them
// out sorted, as depth, kind, name, path. The page places this text between OPTIONS and EXIT
// STATUS.
QString ManPageReference()
{
    // The roff delimiter matters here: the text contains a parenthesis followed by a quote, as in
    // "(in the Username field)", which would end a raw string without one. A printed backslash is
    // written \e, so \en shows as \n, and a quote inside a quoted argument is \(dq, since a bare
    // one would end the argument. Between .nf and .fi lines are not filled, which keeps the CSV
    // header on one line and the XML example's indentation; macros are still read there, so no
    // example line may begin with a dot or an apostrophe.
    return QStringLiteral(R"roff(.SH PATHS
A path names a category or card by its names from the top level down,
joined by
.BR / ,
as
.B ls
prints them:
.BR Web/Mail/Work .
Inside a name,
.B /
is written
.BR \e/ ,
a backslash
.BR \e\e ,
a line break
.BR \en ,
a carriage return
.BR \er ,
a tab
.BR \et ,
and every other control, format or bidi character by its number
.RB ( \eu202E ,
.BR \eU000E0041 ).
Names and values print escaped in the same way wherever the tool writes for a
person, so a name cannot send the terminal a command;
.BR \-\-json ,
.B export
and
.B "show \-\-attribute"
give them exactly.
A leading and a trailing
.B /
are ignored;
.B /
alone is the top level.
Of two items of one category with the same name, a path names the first.
.SH PASSWORDS
On a terminal, passwords and secret values are read without echo, and the
prompts go to standard error.
From a pipe each password is one line of standard input, UTF-8, without a
prompt; a new password is read once.
A new safe password that is empty or easily guessed is taken with a warning on
standard error, left out with
.BR \-q .
.B "import \-"
asks the terminal, or reads
.BR \-\-password\-fd .
A password is printed only where that is the command's purpose
.RB ( generate ,
.BR "show \-\-show\-values" ,
.BR "show \-\-attribute" ).
.SH JSON
Each command given
.B \-\-json
prints one JSON object on standard output, UTF-8, indented.
Paths are written as in
.B PATHS
(a category's without the trailing
.BR / ).
Texts of values appear only with
.BR \-\-show\-values :
without it, every key that would carry a value's text (such as
.BR value )
is left out, while names, paths, kinds and counts are always there.
.TP
.B ls
.B "{\(dqitems\(dq: [{\(dqpath\(dq, \(dqname\(dq, \(dqkind\(dq, \(dqdepth\(dq}, ...]}"
lists every category and card in the order of the listing;
.B kind
is
.B category
or
.BR card ,
.B depth
0 for the top level.
.TP
.B show
.B "{\(dqpath\(dq, \(dqname\(dq, \(dqkind\(dq, \(dqvalues\(dq: [{\(dqname\(dq, \(dqvalue\(dq}, ...]}"
gives the card's values; a category has the single value
.BR Description ,
the top level
.B kind
.B top level
and no values.
.TP
.B search
.B "{\(dqitems\(dq: [{\(dqpath\(dq, \(dqname\(dq, \(dqkind\(dq, \(dqdepth\(dq, \(dqnameMatches\(dq, \(dqvalueMatches\(dq}, ...]}"
lists what was found;
.B valueMatches
lists the names of the values that hold the text.
.SH CSV
The layout of KeePassXC: a header row
.PP
.nf
"Group","Title","Username","Password","URL","Notes","TOTP","Icon","Last Modified","Created"
.fi
.PP
then one record per card, every field in double quotes with a quote written
twice; fields may hold line breaks.
.B Group
is the path of the card's category below a root group, written
.B Root
on export
.RB ( Root/Internet/Mail ;
a card at the top level has
.BR Root ),
and the first element is dropped on import.
.B Title
is the card's name;
.BR Username ,
.BR Password ,
.B URL
and
.B Notes
are its first values
.B Login
(else
.BR "User Name" ),
.BR Password ,
.B URL
and
.BR Note .
TOTP and the two times are written empty and Icon 0, and are ignored on
import.
A card that holds other values, empty ones, or these in another order gets
a block at the end of Notes, after its note, that lists every value in
order as
.RI \(dq name :
.IR text \(dq
lines under the line
.BR "\-\- Coffrel values \-\-" ;
a value held in a column reads
.BR "(in the Username field)" ,
.BR "(in the Password field)" ,
.B "(in the URL field)"
or
.BR "(the text above)" .
Further lines of a text start with two spaces; in a name,
.BR \e ,
.B :
and a line break are written
.BR \e\e ,
.B \e:
and
.BR \en .
Import reads the block back, so a safe exported and imported again has
every card and value, with the same names, texts and order.
A file without blocks gives each card the values
.BR Login ,
.BR Password ,
.B URL
and
.B Note
of its non-empty columns.
In Group, a
.B /
or
.B \e
inside a category's name is written as in a path
.RB ( \e/ ,
.BR \e\e ),
which other programs read as part of the names.
What a round trip does not keep: empty categories (no record names them),
the descriptions of categories, elements other than
.BR Category ,
.B Card
and
.B Value
(they come back as these), attributes other than
.B Name
and
.BR Descr ,
and elements without a name, which
.B ls
leaves out too.
A file with other headers is refused with the expected header in the
message.
.SH XML FORMAT
A safe's document is a
.B Wallet
element (attribute
.BR Version =\(dq1.0\(dq)
holding one
.B Cards
element; below it
.B Category
elements (attributes
.B Name
and
.BR Descr )
hold categories and
.B Card
elements (attribute
.BR Name ),
in display order; a card holds
.B Value
elements, each with a
.B Name
attribute and its text as content.
The value names
.BR Password ,
.BR AutoChangePassword ,
.B ActualPassword
(Yes or No) and
.B "OldPassword: "
followed by a date have a meaning; all others are plain data.
.PP
.nf
<Wallet Version="1.0"><Cards>
  <Category Name="Web" Descr="Sites and mail">
    <Card Name="Mail">
      <Value Name="Login">ann</Value>
      <Value Name="Password">s3cret</Value>
      <Value Name="ActualPassword">Yes</Value>
    </Card>
  </Category>
</Cards></Wallet>
.fi
)roff");
}

// Ends the page, following EXIT STATUS. The examples use real commands and options typed by hand,
// so a renamed option has to be changed here as well as in the command table.
QString ManPageClosing()
{
    // The shell lines are roff too: \en in the printf format prints as \n, where a bare \n would
    // be read as a number register, and the long options use \- so they paste as typed. In the
    // first example the pipe into export carries the old password, and import's standard input is
    // the exported document, so the new password needs a channel of its own: descriptor 3, filled
    // by the here-string. The unfilled block keeps each command on its line and the blank lines
    // between examples.
    return QStringLiteral(R"roff(.SH FILES
.TP
.I ~/.config/Cfl.conf
The settings of Coffrel: the generator settings and the code page that the
tool reads; the tool writes nothing there.
.SH EXAMPLES
.nf
# Copy a safe under a new password, with no plaintext file on disk
printf '%s\en' "$PW" | coffrel-cli export ~/s.cfl |
    coffrel-cli import - ~/copy.cfl \-\-password\-fd 3 3<<<"$NEW_PW"

# One value for a script
login=$(coffrel-cli show ~/s.cfl Web/Mail \-a Login \-\-password\-fd 3 3<<<"$PW")

# Change a password without it reaching ps or the history
coffrel-cli set ~/s.cfl Web/Mail Password
coffrel-cli set ~/s.cfl Web/Mail \-\-actual yes

# Move in from KeePassXC, and out again
coffrel-cli import Passwords.kdbx ~/s.cfl
coffrel-cli export ~/s.cfl \-\-to kdbx \-\-output for-keepassxc.kdbx
coffrel-cli import keepassxc.csv ~/s.cfl \-\-csv \-\-format strong
coffrel-cli export ~/s.cfl \-\-csv > for-keepassxc.csv

# From a browser or another password keeper
coffrel-cli import \-\-formats
coffrel-cli import passwords.csv ~/s.cfl \-\-from chrome\-csv

# Copy a password for 20 seconds
coffrel-cli clip ~/s.cfl Web/Mail \-\-timeout 20
.fi
.SH SEE ALSO
.BR coffrel (1)
)roff");
}
