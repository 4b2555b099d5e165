// QOR_VECTOR_CLONES: a function compiled twice, for the processors of the
// build and for those with AVX2, the one to run chosen once when the
// program starts.  For the few loops of sums that take most of an
// analysis's time: the wider registers take four doubles (eight floats) per
// instruction where the plain build takes two (four).  The two versions
// give the same results to the last bit: every lane does the same
// operations in the same order, and no multiply-add is fused (AVX2 alone
// brings no fused multiply-add).  Elsewhere (other compilers, processors,
// or systems without the run-time choice) the plain version alone; clang
// takes the plain version too (its clones of member functions do not
// link).  A build may set the macro itself (-DQOR_VECTOR_CLONES= builds the
// plain version alone, to compare the two).
#pragma once

#if !defined(QOR_VECTOR_CLONES) && defined(__x86_64__) && defined(__ELF__) && !defined(__clang__) && \
    defined(__has_attribute)
#if __has_attribute(target_clones)
#define QOR_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef QOR_VECTOR_CLONES
#define QOR_VECTOR_CLONES
#endif
