#!/usr/bin/env bash
# The bash completion of poslik-cli offers its commands and options, the profiles of the data
# folder and the accounts of the chosen profile, quoted for the command line, and keeps up with
# what the program's help names.
# shellcheck source=tests/install/lib.sh
source "${0%/*}/lib.sh" || exit 1
# shellcheck source=tests/install/help_words.sh
source "${0%/*}/help_words.sh"
# shellcheck source=data/poslik-cli.bash
# shellcheck source=data/poslik-cli.bash
source "$POSLIK_SOURCE_DIR/data/poslik-cli.bash"

add_account() { # PROFILE NAME TYPE
  echo heslo | "$POSLIK_CLI" --profile "$1" accounts add "$2" "$3" login >/dev/null ||
    fail "could not add the account $2 to the profile $1"
}
mkdir -p "$scratch/one" "$scratch/two"
export POSLIK_DATA_DIR=$scratch/one
add_account Jediný Sused 6
export POSLIK_DATA_DIR=$scratch/two
add_account Domov Mama 5
add_account Domov "Môj Telekom" 2
add_account "Moja práca" Práca 8
"$POSLIK_CLI" --profile Domov contacts add "Ján Novák" 0901234567 --group Rodina ||
  fail "could not add a contact"
"$POSLIK_CLI" --profile Domov contacts add Jana 0902222222 --group Rodina ||
  fail "could not add a contact"
"$POSLIK_CLI" --profile Domov contacts add Peter 0903333333 --group "Stará práca" ||
  fail "could not add a contact"

# The completions bash would offer for the last word, one a line, sorted; the program is
# the one being completed.
completions() {
  COMP_WORDS=("$POSLIK_CLI" "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _poslik_cli poslik-cli "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
  ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | sort
}

# expect "OFFER;OFFER..." WORD...: the words of the line after the program, the last one
# being completed.
expect() {
  local wanted=$1 actual
  shift
  actual=$(completions "$@" | paste -sd ';')
  [[ $actual == "$wanted" ]] || fail "poslik-cli $* <TAB> offers \"$actual\", not \"$wanted\""
}

expect "accounts;contacts;export;history;import;profiles;send;status;templates;update-check" ""
expect "send;status" "s"
expect "--demo;--help;--log;--profile;--version;-h" "-"
expect "Domov;Moja\\ práca" --profile ""
expect "Moja\\ práca" --profile "Mo"
expect "Moja práca" --profile "'Mo"
expect "Moja práca" --profile '"Moja p'
expect "Domov;Moja\\ práca" --profile = ""
expect "Domov" --profile = "D"
expect "Mama;Môj\\ Telekom" --profile Domov status ""
# With --demo on the line, the demo's profile and its accounts.
expect "Demo" --demo --profile ""
expect "SMS-Brana.sk" --demo status "SMS"
expect "Môj\\ Telekom" --profile Domov send "Mô"
expect "Práca" --profile "Moja\\ práca" send ""
expect "Práca" --profile "'Moja práca'" status ""
expect "Práca" --profile = "Moja\\ práca" status ""
expect "Práca" status --profile "Moja\\ práca" ""
expect "add;remove" --profile Domov accounts ""
expect "Mama;Môj\\ Telekom" --profile Domov accounts remove ""
expect "" --profile Domov accounts remove Mama ""
expect "FishText.com;GoSMS.sk;O2\\ SK;Orangeportal;SMS-Brána.sk;Telekom;Three.ie" \
  --profile Domov accounts add Nové ""
expect "" --profile Domov accounts add Nové 5 ""
expect "--archive;--delivery-report;--demo;--flash;--help;--log;--long;--profile;--to;--version;-h" \
  --profile Domov send Mama "-"
expect "--demo;--help;--limit;--log;--profile;--version;-h" history "-"
expect "Jana;Ján\\ Novák;Peter" --profile Domov send Mama --to ""
expect "Jana;Ján\\ Novák" --profile Domov send Mama --to "J"
expect "0901111111\\,Peter" --profile Domov send Mama --to "0901111111,P"
expect "Ján\\ Novák\\,Peter" --profile Domov send Mama --to "Ján\\ Novák,P"
expect "Peter" --profile Domov send Mama --to = "P"
expect "" --profile Domov send Mama --to "090"
expect "add;remove" --profile Domov contacts ""
expect "Jana;Ján\\ Novák;Peter" --profile Domov contacts remove ""
expect "" --profile Domov contacts remove Jana ""
expect "--demo;--group;--help;--log;--profile;--version;-h" --profile Domov contacts add X 0904 "-"
expect "Rodina;Stará\\ práca" --profile Domov contacts add X 0904 --group ""
expect "Stará práca" --profile Domov contacts add X 0904 --group "'S"
expect "" --profile Domov send Mama -- "-"
expect "contacts;history;profile;templates" --profile Domov export ""
expect "profile" import "p"
expect "--demo;--force;--help;--log;--profile;--vcard21;--version;-h" export contacts "-"
expect "--demo;--force;--help;--log;--profile;--version;-h" export history x.csv "-"
expect "--demo;--help;--log;--profile;--version;--yes;-h" import profile "-"
expect "--demo;--help;--log;--profile;--version;-h" import contacts "-"
# The file of an export or an import: files, and folders to go into.
mkdir -p "$scratch/files/Záloha" && touch "$scratch/files/kontakty.vcf" "$scratch/files/kniha.csv"
expect "$scratch/files/kniha.csv;$scratch/files/kontakty.vcf" import contacts "$scratch/files/k"
expect "$(printf %q "$scratch/files/Záloha/")" export profile "$scratch/files/Z"
expect "" import contacts "$scratch/files/kontakty.vcf" ""
expect "" --profile Domov history --limit ""
# Without --profile: no profile opens among two, and the only one opens by itself.
expect "" status ""
POSLIK_DATA_DIR=$scratch/one expect "Sused" status ""
POSLIK_DATA_DIR=$scratch/one expect "Jediný" --profile ""
# A profile that does not exist, a program that is not there: nothing, and no waiting.
expect "" --profile Nikto status ""
POSLIK_CLI=$scratch/none expect "" --profile ""

# Every command, option and account type the help names is offered.
offered_options=$(
  completions "-"
  while IFS= read -r command; do
    # shellcheck disable=SC2086 # the command's words are separate words of the line
    completions --profile Domov $command "-"
  done < <(help_commands)
)
while IFS= read -r command; do
  read -r first second <<<"$command"
  if [[ -z $second ]]; then
    grep -qxF -- "$first" <<<"$(completions "")" || fail "the command \"$first\" is not offered"
  else
    grep -qxF -- "$second" <<<"$(completions "$first" "")" || fail "\"$command\" is not offered"
  fi
done < <(help_commands)
while IFS= read -r option; do
  grep -qxF -- "$option" <<<"$offered_options" || fail "the option \"$option\" is not offered"
done < <(help_options)
while IFS= read -r type; do
  printf -v quoted '%q' "$type"
  grep -qxF -- "$quoted" <<<"$(completions --profile Domov accounts add Nové "")" ||
    fail "the account type \"$type\" is not offered"
done < <(help_types)

finish
