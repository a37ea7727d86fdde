# shellcheck shell=bash
# What poslik-cli's help names, for the checks that the manual page and the completion keep up
# with it. Each function prints one item a line.

help_text() { "$POSLIK_CLI" --help; }

# The commands, with their second word ("accounts add"): the leading lower-case words of
# each line of the section "Príkazy:".
help_commands() {
  help_text | awk '
    /^Príkazy:/ { inside = 1; next }
    inside && /^$/ { exit }
    inside && /^  [a-z]/ {
      words = $1
      if ($2 ~ /^[a-z][a-z-]*$/) words = words " " $2
      print words
    }'
}

# The options: every "--name" and "-x" the help writes.
help_options() {
  help_text | grep -oE '(^|[ [])--?[a-z][a-z0-9-]*' | sed -E 's/^[ [ ]//' | grep -vxE -- '-+' | sort -u
}

# The account types by name, from the section "Typy kont:".
help_types() {
  help_text | awk '
    /^Typy kont:/ { inside = 1; next }
    inside && !/^  [0-9]+  / { exit }
    inside { sub(/^  [0-9]+  /, ""); print }'
}

# The environment variables it names.
help_variables() {
  help_text | grep -oE 'POSLIK_[A-Z_]+' | sort -u
}
