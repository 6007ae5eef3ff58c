#!/bin/sh
# The compiler launcher of the window libraries: runs the compile it is given, then keeps the
# dependency file the compiler wrote as <object>.headers, for the check of the headers the
# library's objects read (cmake/FinoraCheckHeaders.cmake). Ninja deletes its own copy once read.
# A compile that takes a precompiled header lists none of the headers that header read: its own
# list, kept when it was compiled here, is added.
depfile=
object=
forced=
language=
previous=
for argument in "$@"; do
    case $previous in
    -MF) depfile=$argument ;;
    -o) object=$argument ;;
    -include) forced=$argument ;;
    -x) language=$argument ;;
    esac
    previous=$argument
done
"$@" || exit
if [ -z "$depfile" ] || [ -z "$object" ]; then
    echo "keep-headers.sh: the compile names no dependency file (-MF) or no object (-o)" >&2
    exit 1
fi
precompiled=
# The precompiled header's own compile (-x c++-header) makes it.
if [ -n "$forced" ] && [ -f "$forced.gch" ] && [ "${language%-header}" = "$language" ]; then
    precompiled=$forced.gch
    if [ ! -f "$precompiled.headers" ]; then
        echo "keep-headers.sh: $object takes the precompiled header $precompiled, compiled without the list of the headers it read: a window library precompiles its own" >&2
        exit 1
    fi
fi
{
    if [ -n "$precompiled" ]; then
        # Its rule goes on as the object's: the target and colon dropped, a line joined before it.
        sed '$s/$/ \\/' "$depfile"
        sed '1s/^[^:]*: *//' "$precompiled.headers"
    else
        cat "$depfile"
    fi
} > "$object.headers.part" && mv -f "$object.headers.part" "$object.headers"
