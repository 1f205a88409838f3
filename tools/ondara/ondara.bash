# bash completion for ondara
_ondara() {
  local cur prev words cword
  _init_completion || return

  local subcommands="table critical compare calendar archive today together chart remind"
  local sub="" i
  for ((i = 1; i < cword; i++)); do
    case "${words[i]}" in
      table|critical|compare|calendar|archive|today|together|chart|remind) sub="${words[i]}"; break ;;
    esac
  done

  case "$prev" in
    --format) COMPREPLY=($(compgen -W "csv json text" -- "$cur")); return ;;
    --count) COMPREPLY=($(compgen -W "original calendar" -- "$cur")); return ;;
    --lang) COMPREPLY=($(compgen -W "en it" -- "$cur")); return ;;
    --grid) COMPREPLY=($(compgen -W "squared millimetred" -- "$cur")); return ;;
    --paper) COMPREPLY=($(compgen -W "a4 letter" -- "$cur")); return ;;
    --colours|--colors|--scale) return ;;
    --method) COMPREPLY=($(compgen -W "phase cosine" -- "$cur")); return ;;
    --sort) COMPREPLY=($(compgen -W "mean name" -- "$cur")); return ;;
    --cycles)
      COMPREPLY=($(compgen -W "primary all physical emotional mental intuitive aesthetic awareness spiritual" -- "$cur"))
      return ;;
    --out|--archive) _filedir; return ;;
    --person)
      # The names of the archive the line names (or the default one), as archive list gives them.
      local archive=() names
      for ((i = 1; i < cword; i++)); do
        [[ "${words[i]}" == --archive ]] && archive=(--archive "${words[i + 1]}")
      done
      names=$(ondara archive "${archive[@]}" list --format csv 2>/dev/null | tail -n +2 | cut -d, -f2)
      local IFS=$'\n'
      COMPREPLY=($(compgen -W "$names" -- "$cur"))
      return ;;
    --alarm) COMPREPLY=($(compgen -W "08:00 -P1D" -- "$cur")); return ;;
    --month|--from|--to|--date|--next|--min|--name|--people|--ahead) return ;;
  esac

  local common="--format --out --comments --cycles --count --lang --archive --help"
  case "$sub" in
    "") COMPREPLY=($(compgen -W "$subcommands --help --version" -- "$cur")) ;;
    table) COMPREPLY=($(compgen -W "--person --month --from --to $common" -- "$cur")) ;;
    critical) COMPREPLY=($(compgen -W "--person --everyone --from --to --next $common" -- "$cur")) ;;
    compare) COMPREPLY=($(compgen -W "--person --method --date $common" -- "$cur")) ;;
    calendar) COMPREPLY=($(compgen -W "--person --everyone --name --from --to --out --alarm --cycles --count --lang --archive --help" -- "$cur")) ;;
    chart) COMPREPLY=($(compgen -W "--person --month --out --force --grid --colours --scale --paper --count --lang --archive --help" -- "$cur")) ;;
    remind) COMPREPLY=($(compgen -W "--person --everyone --date --ahead --quiet --print --cycles --count --archive --help" -- "$cur")) ;;
    today) COMPREPLY=($(compgen -W "--date --sort $common" -- "$cur")) ;;
    together) COMPREPLY=($(compgen -W "--people --everyone --from --to --min $common" -- "$cur")) ;;
    archive)
      local action=""
      for ((i = 1; i < cword; i++)); do
        case "${words[i]}" in list|check|add) action="${words[i]}" ;; esac
      done
      if [[ -z "$action" ]]; then
        COMPREPLY=($(compgen -W "list check add --archive --help" -- "$cur"))
      else
        COMPREPLY=($(compgen -W "--archive --format --out --comments --help" -- "$cur"))
      fi ;;
  esac
} && complete -F _ondara ondara
