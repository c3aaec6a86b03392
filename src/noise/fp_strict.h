/* Included first by every source of the library, the binding's too.
 *
 * Every value of the library is fixed to the last bit, so each
 * multiplication and addition must round on its own: contracting a
 * product and a sum into one fused multiply-add would change results on
 * any target that has the instruction.  The compilers' defaults allow
 * contraction, and R CMD check frowns on -f flags in Makevars, so the
 * switch lives here and applies to all code that follows it.
 */
#ifndef NIMBREL_FP_STRICT_H
#define NIMBREL_FP_STRICT_H

#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

#endif
