/*
 * Builds 2D and 3D lattice records singly on the heap, returning NULL when malloc fails; the
 * caller links and owns them.
 */
#include "fp_strict.h"
/* nimbrel_lattice.c - the lattice records both variants share */
#include <stdlib.h>

#include "nimbrel_lattice.h"

LatticePoint2D *nimbrel_new_point2(int32_t cx, int32_t cy) {
    LatticePoint2D *p = malloc(sizeof *p);
    if (!p) return NULL;
    p->cx = cx;
    p->cy = cy;
    nimbrel_offsets2(cx, cy, &p->dx, &p->dy);
    return p;
}

LatticePoint3D *nimbrel_new_point3(int32_t x, int32_t y, int32_t z, int32_t h) {
    LatticePoint3D *p = malloc(sizeof *p);
    if (!p) return NULL;
    /* For x = 2 and h = 1, dx is -1.5 and cx is 1026. */
    p->dx = nimbrel_offset3(x, h);
    p->dy = nimbrel_offset3(y, h);
    p->dz = nimbrel_offset3(z, h);
    p->cx = nimbrel_hash3(x, h);
    p->cy = nimbrel_hash3(y, h);
    p->cz = nimbrel_hash3(z, h);
    /* Until the caller links it, a record is a valid chain of one. */
    p->nextOnFailure = NULL;
    p->nextOnSuccess = NULL;
    return p;
}

void nimbrel_free_chain(LatticePoint3D *head) {
    while (head) {
        /* The link must be read before its record is freed. */
        LatticePoint3D *next = head->nextOnFailure;
        free(head);
        head = next;
    }
}
