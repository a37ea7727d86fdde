# Bash completion of poslik-cli: its commands and options, the profiles of its data folder and
# the accounts of the chosen profile.
#
# Profiles and accounts are asked of the very program being completed ("poslik-cli profiles",
# "poslik-cli accounts"): it knows which data folder it uses (installed, portable or
# POSLIK_DATA_DIR), and account names are inside the enciphered profile. A protected profile
# is opened only with POSLIK_PROFILE_PASSWORD; the program is never left waiting for input.

# The word as the shell hands it to the program, into _poslik_cli_word: an opening quote,
# and the backslashes that escape a character, removed.
_poslik_cli_unquote() {
  local w=$1 out="" i
  case $w in
    \'*)
      w=${w#\'}
      out=${w%\'}
      ;;
    \"*)
      w=${w#\"}
      out=${w%\"}
      ;;
    *)
      for ((i = 0; i < ${#w}; i++)); do
        [[ ${w:i:1} == \\ ]] && ((i++))
        out+=${w:i:1}
      done
      ;;
  esac
  _poslik_cli_word=$out
}

# Offers each argument that begins with the word being completed, quoted for the command
# line unless the word opened a quote of its own.
_poslik_cli_offer() {
  local candidate quoted
  for candidate in "$@"; do
    [[ $candidate == "$_poslik_cli_cur"* ]] || continue
    if [[ -n $_poslik_cli_inquote ]]; then
      COMPREPLY+=("$candidate")
    else
      printf -v quoted '%q' "$candidate"
      COMPREPLY+=("$quoted")
    fi
  done
}

# Runs the program being completed, with no input and no messages; in the demo when the
# line asks for it.
_poslik_cli_run() {
  "$_poslik_cli_program" ${_poslik_cli_demo:+--demo} "$@" </dev/null 2>/dev/null
}

_poslik_cli_offer_profiles() {
  local -a names=()
  mapfile -t names < <(_poslik_cli_run profiles)
  _poslik_cli_offer "${names[@]}"
}

# The accounts of the profile named on the line, or of the only profile without one.
_poslik_cli_offer_accounts() {
  local -a lines=() names=()
  local line
  if [[ -n $_poslik_cli_profile ]]; then
    mapfile -t lines < <(_poslik_cli_run --profile "$_poslik_cli_profile" accounts)
  else
    mapfile -t lines < <(_poslik_cli_run accounts)
  fi
  for line in "${lines[@]}"; do names+=("${line%%$'\t'*}"); done
  _poslik_cli_offer "${names[@]}"
}

# The contacts of the address book (field 1) or their groups (field 3, each once).
_poslik_cli_contacts() {
  local field=$1 line
  local -a lines=() fields=()
  local -A seen=()
  if [[ -n $_poslik_cli_profile ]]; then
    mapfile -t lines < <(_poslik_cli_run --profile "$_poslik_cli_profile" contacts)
  else
    mapfile -t lines < <(_poslik_cli_run contacts)
  fi
  _poslik_cli_names=()
  for line in "${lines[@]}"; do
    IFS=$'\t' read -r -a fields <<<"$line"
    line=${fields[field - 1]:-}
    [[ -n $line && -z ${seen[$line]:-} ]] || continue
    seen[$line]=1
    _poslik_cli_names+=("$line")
  done
}

# The recipients of --to: a contact's name may stand for a number, after a comma too.
_poslik_cli_offer_recipients() {
  local head="" name
  local -a candidates=()
  [[ $_poslik_cli_cur == *,* ]] && head=${_poslik_cli_cur%,*},
  _poslik_cli_contacts 1
  for name in "${_poslik_cli_names[@]}"; do candidates+=("$head$name"); done
  _poslik_cli_offer "${candidates[@]}"
}

# The account types by name, from the list that ends the program's help.
_poslik_cli_offer_types() {
  local -a lines=() names=()
  local line in_types=""
  mapfile -t lines < <(_poslik_cli_run --help)
  for line in "${lines[@]}"; do
    if [[ $line == "Typy kont:" ]]; then
      in_types=1
    elif [[ -n $in_types && $line =~ ^\ \ [0-9]+\ \ (.+)$ ]]; then
      names+=("${BASH_REMATCH[1]}")
    elif [[ -n $in_types ]]; then
      break
    fi
  done
  _poslik_cli_offer "${names[@]}"
}

# The files and folders that begin with the word; a folder ends in "/" so that its files
# follow.
_poslik_cli_offer_files() {
  local -a found=() candidates=()
  local f
  mapfile -t found < <(compgen -f -- "$_poslik_cli_cur")
  for f in "${found[@]}"; do
    if [[ -d $f ]]; then
      candidates+=("$f/")
      compopt -o nospace 2>/dev/null
    else
      candidates+=("$f")
    fi
  done
  _poslik_cli_offer "${candidates[@]}"
}

_poslik_cli() {
  COMPREPLY=()
  local -a words=()
  local i w
  # Readline splits "--profile=NAME" at "=": the pieces are joined again.
  for ((i = 1; i <= COMP_CWORD; i++)); do
    w=${COMP_WORDS[i]}
    if ((${#words[@]} > 0)) && [[ $w == "=" && ${words[-1]} == --* ]]; then
      words[-1]+="="
    elif ((${#words[@]} > 0)) && [[ ${words[-1]} == --*= && $i -gt 1 && ${COMP_WORDS[i - 1]} == "=" ]]; then
      words[-1]+=$w
    else
      words+=("$w")
    fi
  done
  local cur=${words[-1]:-}
  unset 'words[-1]'

  _poslik_cli_program=${COMP_WORDS[0]}
  # shellcheck disable=SC2088 # the word as typed: its tilde is not expanded yet
  [[ $_poslik_cli_program == "~/"* ]] && _poslik_cli_program=$HOME/${_poslik_cli_program#"~/"}

  # What the line holds before the word being completed.
  local command="" sub="" operands=0 options_end="" expect=""
  _poslik_cli_profile=""
  _poslik_cli_demo=""
  for w in "${words[@]}"; do
    if [[ -n $expect ]]; then
      if [[ $expect == --profile ]]; then
        _poslik_cli_unquote "$w"
        _poslik_cli_profile=$_poslik_cli_word
      fi
      expect=""
    elif [[ -z $options_end && $w == -- ]]; then
      options_end=1
    elif [[ -z $options_end && $w == -?* ]]; then
      case $w in
        --profile=*)
          _poslik_cli_unquote "${w#--profile=}"
          _poslik_cli_profile=$_poslik_cli_word
          ;;
        --profile | --to | --limit | --group) expect=$w ;;
        --demo) _poslik_cli_demo=1 ;;
      esac
    elif [[ -z $command ]]; then
      command=$w
    elif [[ ($command == accounts || $command == contacts) && -z $sub && $operands -eq 0 &&
      ($w == add || $w == remove) ]]; then
      sub=$w
    elif [[ ($command == export || $command == import) && -z $sub &&
      ($w == profile || $w == contacts || $w == history || $w == templates) ]]; then
      sub=$w
    else
      ((operands++))
    fi
  done

  # The value of an option written "--name=VALUE": readline completes what follows "=".
  if [[ -z $options_end && -z $expect && $cur == --*=* ]]; then
    expect=${cur%%=*}
    cur=${cur#*=}
  fi
  _poslik_cli_inquote=""
  [[ $cur == [\'\"]* ]] && _poslik_cli_inquote=1
  _poslik_cli_unquote "$cur"
  _poslik_cli_cur=$_poslik_cli_word

  case $expect in
    --profile)
      _poslik_cli_offer_profiles
      return
      ;;
    --to)
      _poslik_cli_offer_recipients
      return
      ;;
    --group)
      _poslik_cli_contacts 3
      _poslik_cli_offer "${_poslik_cli_names[@]}"
      return
      ;;
    ?*) return ;;  # a count
  esac

  if [[ -z $options_end && $cur == -* ]]; then
    local -a options=(--profile --log --demo --help -h --version)
    case $command in
      send) options+=(--to --flash --long --archive --delivery-report) ;;
      history) options+=(--limit) ;;
      contacts) [[ $sub == add ]] && options+=(--group) ;;
      export)
        options+=(--force)
        [[ $sub == contacts ]] && options+=(--vcard21)
        ;;
      import) [[ $sub == profile ]] && options+=(--yes) ;;
    esac
    _poslik_cli_offer "${options[@]}"
    return
  fi

  case "$command:$sub:$operands" in
    ::0)
      _poslik_cli_offer profiles accounts status send history contacts templates update-check \
        export import
      ;;
    export::0 | import::0) _poslik_cli_offer profile contacts history templates ;;
    export:?*:0 | import:?*:0) _poslik_cli_offer_files ;;
    accounts::0 | contacts::0) _poslik_cli_offer add remove ;;
    status::0 | send::0 | accounts:remove:0) _poslik_cli_offer_accounts ;;
    accounts:add:1) _poslik_cli_offer_types ;;
    contacts:remove:0)
      _poslik_cli_contacts 1
      _poslik_cli_offer "${_poslik_cli_names[@]}"
      ;;
  esac
}

complete -F _poslik_cli poslik-cli
