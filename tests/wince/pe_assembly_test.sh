#!/bin/sh
# scripts/wince/pe-assembly: what it carries, exactly as it should, and each
# thing it refuses, with the source's name and the reason.
# Usage: pe_assembly_test.sh PE_ASSEMBLY
rewrite=$1
failed=0

input=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$input" "$expected"' EXIT
cat >"$input" <<'ASM'
	.arch armv4t
	.eabi_attribute 20, 1
	.fpu softvfp
	.file	"model.cpp"
	.text
	.align	2
	.global	Init
	.syntax unified
	.arm
	.type	Init, %function
Init:
	.fnstart
	ldr	r3, .L3
	bx	lr
.L3:
	.word	.LANCHOR0
	.cantunwind
	.fnend
	.size	Init, .-Init
	.section	.text._Z4Pickv,"axG",%progbits,_Z4Pickv,comdat
	.weak	_Z4Pickv
	.hidden	_Z4Pickv
_Z4Pickv:
	bx	lr
	.section	.rodata.str1.4,"aMS",%progbits,1
	.ascii	"a\000"
	.section	.data.rel.ro.local,"aw"
	.word	Init
	.section	.text.startup,"ax",%progbits
	.section	.rodata._ZN1T4NameE,"aG",%progbits,_ZN1T4NameE,comdat
	.bss
	.set	.LANCHOR0,. + 0
	.space	4
	.ident	"GCC: (Debian 12.2.0-14) 12.2.0"
	.section	.note.GNU-stack,"",%progbits
ASM
cat >"$expected" <<'ASM'
	.arch armv4t
	.file	"model.cpp"
	.text
	.align	2
	.global	Init
	.syntax unified
	.arm
Init:
	ldr	r3, .L3
	bx	lr
.L3:
	.word	.LANCHOR0
	.section	.text$_Z4Pickv,"x"
	.linkonce	discard
	.global	_Z4Pickv
_Z4Pickv:
	bx	lr
	.section	.rdata,"dr"
	.ascii	"a\000"
	.section	.rdata,"dr"
	.word	Init
	.section	.text,"x"
	.section	.rdata$_ZN1T4NameE,"dr"
	.linkonce	discard
	.bss
	.set	.LANCHOR0,. + 0
	.space	4
ASM
if ! "$rewrite" model.cpp <"$input" | diff "$expected" - >&2; then
  echo "the rewrite of what it carries differs from the expected text (above)"
  failed=1
fi

# Each line alone in a function's body must be refused, naming the source
# and saying why.
refused() {
  output=$(printf '\t.text\nf:\n%s\n\tbx\tlr\n' "$1" | "$rewrite" hook/key_trap.cpp 2>&1 >/dev/null)
  code=$?
  if [ $code -ne 1 ] || ! echo "$output" | grep -q "^hook/key_trap.cpp: $2"; then
    echo "not refused as '$2' (exit $code): $1"
    echo "  said: $output"
    failed=1
  fi
}
refused '	.section	.init_array,"aw"' 'a static constructor or destructor'
refused '	.section	.fini_array,"aw"' 'a static constructor or destructor'
refused '	.section	.ctors,"aw",%progbits' 'a static constructor or destructor'
refused '	.section	.tbss,"awT",%nobits' 'thread-local data'
refused '	.section	.tdata.counter,"awT",%progbits' 'thread-local data'
refused '	.word	counter(tpoff)' 'position-independent or thread-local reference'
refused '	.word	_GLOBAL_OFFSET_TABLE_-(.LPIC0+8)' 'position-independent or thread-local reference'
refused '	.word	table(GOT)' 'position-independent or thread-local reference'
refused '	bl	memcpy(PLT)' 'position-independent or thread-local reference'
refused '	.thumb' 'Thumb code'
refused '	.code	16' 'Thumb code'
refused '	.thumb_func' 'Thumb code'
refused '	.section	.ARM.exidx,"ao",%arm_exidx' 'section .ARM.exidx'
refused '	.section	.gcc_except_table,"a",%progbits' 'section .gcc_except_table'
refused '	.previous' 'directive .previous'
refused '	.comm	shared,4,4' 'directive .comm'
exit $failed
