#!/bin/sh
# The compiler launcher of the window libraries: runs the compile it is given, then keeps the
# dependency file the compiler wrote as <object>.headers, for the check of the headers the
# library's objects read (cmake/FinoraCheckHeaders.cmake). Ninja deletes its own copy once read.
depfile=
object=
previous=
for argument in "$@"; do
    case $previous in
    -MF) depfile=$argument ;;
    -o) object=$argument ;;
    esac
    previous=$argument
done
"$@" || exit
if [ -z "$depfile" ] || [ -z "$object" ]; then
    echo "keep-headers.sh: the compile names no dependency file (-MF) or no object (-o)" >&2
    exit 1
fi
cp "$depfile" "$object.headers.part" && mv -f "$object.headers.part" "$object.headers"
