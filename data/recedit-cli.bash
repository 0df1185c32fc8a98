# bash completion for recedit-cli                                     -*- shell-script -*-

_recedit_cli_field_types()
{
    # Completes the item after the last comma of a --fields list.
    local head="" item=$cur
    if [[ $cur == *,* ]]; then
        head=${cur%,*},
        item=${cur##*,}
    fi
    local letters="s u i f x p z a e"
    if [[ $item =~ ^[uif][0-9]+$ ]]; then
        COMPREPLY=("$head$item," "${head}${item}be,")
    elif [[ $item =~ ^[a-z]?$ ]]; then
        COMPREPLY=($(compgen -P "$head" -W "$letters" -- "$item"))
    fi
    compopt -o nospace
}

_recedit_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="info export import diff stats sort layout sql guess"
    local layout="--fields --layout --ebcdic --codepage --struct --target --big-endian -I -D"
    local header="--settings --id --file-version --header-length --field-table --record-count"
    local encoding="--encoding"

    local command="" options_ended="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            options_ended=1
        elif [[ -z $command && ${words[i]} != -* && " $commands " == *" ${words[i]} "* ]]; then
            command=${words[i]}
        fi
    done

    case $prev in
        --fields)
            _recedit_cli_field_types
            return
            ;;
        --layout)
            _filedir '@(layout|h|cpy|cob|cbl)'
            return
            ;;
        -o | --output | --settings)
            _filedir
            return
            ;;
        -I)
            _filedir -d
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W "latin1 utf-8" -- "$cur"))
            return
            ;;
        --target)
            COMPREPLY=($(compgen -W "x86_64-linux-gnu i386-linux-gnu x86_64-windows-msvc
                arm-linux-gnueabihf aarch64-linux-gnu" -- "$cur"))
            return
            ;;
        --codepage)
            COMPREPLY=($(compgen -W "037 1047 500" -- "$cur"))
            return
            ;;
        --key | --column | --id | --file-version | --struct | --c | --copybook | -D | --length | \
            --candidates)
            return
            ;;
        --header)
            # guess --header N takes a number; export's and import's --header takes nothing.
            [[ $command == guess ]] && return
            ;;
    esac

    if [[ $cur == -* && -z $options_ended ]]; then
        local options
        case $command in
            info) options="$layout $header" ;;
            export) options="--output --csv --header --raw $encoding $layout $header" ;;
            import) options="--output --csv --header --raw $encoding $layout $header" ;;
            diff) options="--key $encoding $layout $header" ;;
            stats) options="--column $encoding $layout $header" ;;
            sort) options="--output --column --descending $layout $header" ;;
            layout) options="--c --copybook --ebcdic --codepage --struct --target --big-endian -I -D" ;;
            sql) options="--output --csv $layout $header" ;;
            guess) options="--length --header --candidates" ;;
            *) options="--version" ;;
        esac
        COMPREPLY=($(compgen -W "--help $options" -- "$cur"))
        return
    fi

    if [[ -z $command && -z $options_ended ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _recedit_cli recedit-cli

# ex: filetype=sh
