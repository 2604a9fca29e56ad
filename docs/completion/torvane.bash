# Bash completion for torvane and torvane-headless: their options, design files (*.json) and folders.
_torvane() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  # "--output=DIR" reaches here as "--output" "=" "DIR".
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  local opts="--generate --output --quiet --help --version -C -q -h"
  [[ ${COMP_WORDS[0]##*/} == torvane-headless ]] && opts+=" --keys --keys-file -k -f"
  COMPREPLY=()
  case $prev in
    --generate)
      COMPREPLY=($(compgen -f -X '!*.json' -- "$cur") $(compgen -d -- "$cur"))
      return ;;
    -C | --output)
      COMPREPLY=($(compgen -d -- "$cur"))
      return ;;
    -k | --keys) return ;;
    -f | --keys-file)
      COMPREPLY=($(compgen -f -- "$cur"))
      return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$opts" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -X '!*.json' -- "$cur") $(compgen -d -- "$cur"))
  fi
}
complete -o filenames -F _torvane torvane torvane-headless
