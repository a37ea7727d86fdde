#!/usr/bin/env bash
# poslik-cli's manual pages, the English and the Slovak one, are well-formed roff (no warning
# from groff) and each describes every command, option, account type and environment variable
# that the program's help names.
# shellcheck source=tests/install/lib.sh
source "${0%/*}/lib.sh" || exit 1
# shellcheck source=tests/install/help_words.sh
source "${0%/*}/help_words.sh"
need groff groff-base

[[ $(help_commands | wc -l) -gt 0 && $(help_options | wc -l) -gt 0 ]] ||
  fail "no commands or options read from poslik-cli --help"

# Whether the rendered page of check_page ($text, the page's file $name) names every item read
# from standard input, one a line.
check_named() {
  local kind=$1 item
  while IFS= read -r item; do
    [[ -n $item ]] || continue
    grep -qF -- "$item" <<<"$text" || fail "$name: the page does not describe the $kind \"$item\""
  done
}

# The commands that head an entry of the rendered page ($text): a line at the first indent
# that begins with a command the help names, with its second word when it has one ("accounts
# add názov ..." heads "accounts add", not "accounts"). A name in running text is no entry.
page_commands() {
  awk '
    NR == FNR { command[$0] = 1; next }
    /^       [a-z]/ {
      words = $1
      if (($1 " " $2) in command) words = $1 " " $2
      if (words in command) print words
    }' <(help_commands) - <<<"$text"
}

# The checks of one page, named in each failure by its file under data/.
check_page() {
  local name=$1 page=$POSLIK_SOURCE_DIR/data/$1 warnings text
  [[ -f $page ]] || { fail "$name: the page is missing"; return; }
  warnings=$(groff -t -k -man -ww -z -Tutf8 "$page" 2>&1) || fail "$name: groff failed on the page"
  [[ -z $warnings ]] || fail "$name: groff warns: $warnings"

  # The page as plain text: no hyphenation, lines long enough that no name is broken, every
  # kind of hyphen and minus as "-".
  text=$(groff -t -k -man -Tutf8 -rHY=0 -rLL=250n -P-cbou "$page" 2>/dev/null |
    sed 's/\xe2\x80\x90/-/g; s/\xe2\x80\x91/-/g; s/\xe2\x88\x92/-/g')
  [[ $text == *"poslik-cli - "* ]] || fail "$name: the page does not render (no NAME line)"

  local entries item
  entries=$(page_commands)
  # (Fed by redirection, not by a pipe: the failures are counted in this shell.)
  while IFS= read -r item; do
    grep -qxF -- "$item" <<<"$entries" ||
      fail "$name: no entry of the page describes the command \"$item\""
  done < <(help_commands)
  check_named option < <(help_options)
  check_named "account type" < <(help_types)
  check_named "environment variable" < <(help_variables)
}

for page in poslik-cli.1 poslik-cli.sk.1; do
  check_page "$page"
done

finish
