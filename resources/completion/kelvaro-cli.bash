# Bash completion for kelvaro-cli: its commands, each command's options (as its own help
# lists them), the values of the options that take a few, and ledgers by their names in
# the ledger folder as well as by path.

_kelvaro_cli_folder()
{
    local folder="${XDG_DATA_HOME:-$HOME/.local/share}/Kelvaro"
    local conf="${XDG_CONFIG_HOME:-$HOME/.config}/Kelvaro/Kelvaro.conf"
    local chosen
    if [[ -r $conf ]]; then
        chosen=$(sed -n 's/^Pref%20Dropbox=//p' "$conf" | head -n 1)
        [[ -n $chosen ]] && folder="$chosen/Kelvaro"
    fi
    printf '%s\n' "$folder"
}

# The ledgers of the ledger folder, by name; not the ledger list nor the invoice list.
_kelvaro_cli_ledgers()
{
    local folder file
    folder=$(_kelvaro_cli_folder)
    [[ -d $folder ]] || return 0
    while IFS= read -r file; do
        file=${file#"$folder"/}
        file=${file%.plist}
        [[ $file == DataBase || $file == PayNum ]] && continue
        printf '%s\n' "$file"
    done < <(find "$folder" -name '.*' -prune -o -type f -name '*.plist' -print 2>/dev/null)
}

_kelvaro_cli_commands()
{
    "${1:-kelvaro-cli}" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\)  .*/\1/p'
}

_kelvaro_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local program=${COMP_WORDS[0]}
    local command=${COMP_WORDS[1]}
    local IFS=$'\n'
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$(_kelvaro_cli_commands "$program")"$'\n'help$'\n'--help$'\n'--version -- "$cur"))
        return 0
    fi
    if [[ $command == help ]]; then
        ((COMP_CWORD == 2)) && COMPREPLY=($(compgen -W "$(_kelvaro_cli_commands "$program")" -- "$cur"))
        return 0
    fi

    case $prev in
    --format)
        COMPREPLY=($(compgen -W $'csv\nhtml\ntransfer\nspreadsheet' -- "$cur"))
        return 0 ;;
    --style)
        COMPREPLY=($(compgen -W $'bar\npie\nround' -- "$cur"))
        return 0 ;;
    --encoding)
        COMPREPLY=($(compgen -W $'utf-8\nbig5' -- "$cur"))
        return 0 ;;
    --date-format)
        COMPREPLY=($(compgen -W $'roc\nyyyy/MM/dd\nyyyy-MM-dd\nyyyyMMdd' -- "$cur"))
        return 0 ;;
    --choice)
        COMPREPLY=($(compgen -W $'0\n1\n2\n3\n4' -- "$cur"))
        return 0 ;;
    -o | --output | --png | --numbers | --invoices | --rules)
        COMPREPLY=($(compgen -f -- "$cur"))
        return 0 ;;
    --today | --scope | --account | --search | --date1 | --date2 | --year | --period | --income | --expense | \
        --weekday | --size | --map | --skip | --default)
        return 0 ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$("$program" help "$command" 2>/dev/null | grep -o -- '--[a-z0-9-]*' | sort -u)" \
            -- "$cur"))
        return 0
    fi

    # The first argument after the command is the ledger, then the command's files.
    local i arguments=0
    for ((i = 2; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
        -o | --[a-z]*)
            [[ ${COMP_WORDS[i]} != --future && ${COMP_WORDS[i]} != --write && ${COMP_WORDS[i]} != --search-scope ]] &&
                ((i++)) ;;
        -*) ;;
        *) ((arguments++)) ;;
        esac
    done
    if ((arguments == 0)); then
        COMPREPLY=($(compgen -W "$(_kelvaro_cli_ledgers)" -- "$cur") $(compgen -f -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
    return 0
}

complete -o filenames -F _kelvaro_cli kelvaro-cli
