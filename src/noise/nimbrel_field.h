/* nimbrel_field.h - a field of points, evaluated a range at a time
 *
 * A NimbrelField describes every point of one call and what to compute
 * there: the noise of one evaluator, or a fractal sum of its octaves.  The
 * points are either given one by one, as coordinate arrays, or as a grid,
 * every combination of the entries of a few tables.  nimbrel_field_fill()
 * evaluates any range of the points, so a caller can split them among
 * threads and stop between ranges; each value depends on its point alone,
 * whatever the split.
 *
 * Points.  With axes == 0, point i has coordinate d at coord[d][i], or at
 * coord[d][0] for every i when length[d] is 1.  With axes from 1 to 4 the
 * points form a grid of size[0] x .. x size[axes-1] points, the first axis
 * fastest, and coordinate d of the point at indices (i0, i1, ..) is
 * coord[d][i_k] with k = axis_of[d]: several coordinates may follow one
 * axis (a torus, a circle of frames).
 *
 * Products.  A coordinate whose factor is not NULL is the product of two
 * tables, (c * factor): on a grid, c as above times factor[d][i_k] with
 * k = factor_axis[d]; for points given one by one, times factor[d][i] (or
 * factor[d][0] when length[d] is 1).  On a sphere grid, x and y are the
 * products (radius cos lat) * cos lon of a row's table and a column's,
 * each computed once.
 *
 * Shifts.  A coordinate whose shift is not 0 is the coordinate given (or
 * the product) plus the shift, (c + shift), before anything else: a copy of the field moved
 * by a fixed offset, such as the potentials of a curl.
 *
 * Values.  With octaves.count == 0, a point's value is the evaluator's at
 * its coordinates.  Otherwise octave i (from 0) evaluates the coordinates
 * times scale_i, and the value is the weighted sum of the octaves' shaped
 * values divided by the sum of the weights, computed in this order:
 *
 *   total = 0, weight = 0, scale = 1, amplitude = 1
 *   for each octave: n = noise at the coordinates times scale
 *                    total = total + amplitude * shape(n)
 *                    weight = weight + amplitude
 *                    scale = scale * lacunarity
 *                    amplitude = amplitude * gain
 *   value = total / weight
 *
 * with shape(n) = n (fbm), 2 * |n| - 1 (billow) or 2 * ((1 - |n|) *
 * (1 - |n|)) - 1 (ridged).  A point with a coordinate that is NaN or
 * infinite (in any octave, after scaling) is missing: its value, and every
 * output computed from it (derivatives, curl, east and north, a terrain's
 * layers), is `missing`, those very bits, written rather than left to the
 * arithmetic on NaNs.
 *
 * Gradients.  Given arrays for them, the fill also gives the partial
 * derivatives of each value with respect to the point's coordinates: the
 * evaluator's exact derivatives, and for a fractal sum their sum by the
 * chain rule, in the order of the values' sum:
 *
 *   gradient = 0
 *   for each octave: g = the noise's derivatives at the scaled coordinates
 *                    gradient = gradient + amplitude * ((slope(n) * g) * scale)
 *   gradient = gradient / weight
 *
 * with slope(n) the shape's derivative: 1 (fbm), 2 * sign(n) (billow) or
 * -4 * (1 - |n|) * sign(n) (ridged), where sign(0) = 0 at the crease.
 * Where the value is `missing`, so are the derivatives.
 */
#ifndef NIMBREL_FIELD_H
#define NIMBREL_FIELD_H

#include <stddef.h>

#include "nimbrel_batch.h"
#include "nimbrel_terrain.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NimbrelField {
    NimbrelBatchFn fn;
    NimbrelEnv *env;
    NimbrelGradients *grads;
    int dims;                /* coordinates per point: nimbrel_batch_dims(fn) */
    int axes;                /* 0: points given one by one; else grid axes */
    size_t size[4];          /* points along each grid axis */
    int axis_of[4];          /* the grid axis each coordinate follows */
    const double *coord[4];  /* per coordinate: point array or table */
    size_t length[4];        /* points given one by one: n, or 1 to recycle */
    const double *factor[4]; /* per coordinate: NULL, or its factor's table */
    int factor_axis[4];      /* the grid axis each factor follows */
    double shift[4];         /* added to each coordinate, 0 for none */
    NimbrelOctaves octaves;
    double missing;
} NimbrelField;

/* The number of points of the field: the product of the sizes of a grid,
 * n of points given one by one (passed in, as the arrays carry none). */
size_t nimbrel_field_points(const NimbrelField *f, size_t n);

/* Evaluates points start .. start + count - 1 into out[0 .. count-1],
 * and, when deriv is not NULL, the derivative with respect to coordinate d
 * into deriv[d][0 .. count-1] for each of the f->dims coordinates.
 * When far is not NULL, far[i] (i from 0, one entry per octave, or one for
 * the plain noise) is increased by the number of points whose coordinates
 * are all finite, the largest of them in magnitude beyond reach, and
 * whose noise in octave i was exactly 0: points the noise could not
 * evaluate.  Allocates nothing. */
void nimbrel_field_fill(const NimbrelField *f, size_t start, size_t count, double *out,
                        double *const *deriv, double reach, size_t *far);

/* The curl of a flow at points start .. start + count - 1, into
 * out[k][0 .. count-1], one array per component, from the derivatives of
 * nimbrel_field_fill.  In 2D, f is one field, the flow's stream function
 * n, and the curl is (dn/dy, -dn/dx).  In 3D, f is an array of three
 * fields of the same points (shifted copies of one, usually), the
 * components P1, P2, P3 of a potential, and the curl is
 *
 *   (dP3/dy - dP2/dz, dP1/dz - dP3/dx, dP2/dx - dP1/dy).
 *
 * Where a derivative is missing, so is the component.  far as for
 * nimbrel_field_fill, with one run of per-octave entries per field: far[i]
 * for f[0], far[octaves + i] for f[1], and so on.  Allocates nothing. */
void nimbrel_field_curl(const NimbrelField *f, size_t start, size_t count, double *const *out,
                        double reach, size_t *far);

/* East and north on a sphere.  The points of f lie on a sphere, at
 * (x, y, z) = ((radius cos lat) cos lon, (radius cos lat) sin lon,
 * radius sin lat) with a fourth coordinate, time, in 4D.  A NimbrelTangent
 * holds the cosines and sines of the points' longitudes and latitudes: on
 * a grid, tables along the axes lon_axis and lat_axis; for points given
 * one by one, one entry per point.  From the derivatives (gx, gy, gz, gw)
 * of nimbrel_field_fill, the derivatives along the sphere per unit of
 * distance are the gradient's components along the unit vectors east,
 * (-sin lon, cos lon, 0), and north, (-sin lat cos lon, -sin lat sin lon,
 * cos lat), times `scale` (1 for distances in noise units), in this order:
 *
 *   h = (gx * cos_lon) + (gy * sin_lon)
 *   east = ((gy * cos_lon) - (gx * sin_lon)) * scale
 *   north = ((gz * cos_lat) - (h * sin_lat)) * scale
 *
 * and in 4D the derivative by time, gw, as it is. */
typedef struct NimbrelTangent {
    const double *cos_lon, *sin_lon, *cos_lat, *sin_lat;
    int lon_axis, lat_axis; /* on a grid: the axes the tables follow */
    double scale;
} NimbrelTangent;

/* The value into out[0], east into out[1], north into out[2] and, in 4D,
 * the derivative by time into out[3], at points start .. start + count -
 * 1 of f, each array from its index 0.  Where the value is missing, so is
 * every derivative.  far as for nimbrel_field_fill.  Allocates nothing. */
void nimbrel_field_tangent(const NimbrelField *f, const NimbrelTangent *t, size_t start,
                           size_t count, double *const *out, double reach, size_t *far);

/* Domain warping.  Each point p (its coordinates as the field gives them)
 * is moved along every axis k by the field's plain noise at the point
 * scaled and shifted, and the field's value (plain or fractal) is taken
 * where it lands:
 *
 *   q_k = p_k + amount * n((p * frequency) + offset[k])
 *
 * with offset[k] the shift of each coordinate for axis k, and n the noise
 * of f->fn.  Where a coordinate of p or q is NaN or infinite, the value is
 * f->missing. */
typedef struct NimbrelWarp {
    double amount, frequency;
    double offset[4][4]; /* offset[k][d]: for axis k, added to coordinate d */
} NimbrelWarp;

/* The warped field at points start .. start + count - 1 into
 * out[0 .. count-1].  far as for nimbrel_field_fill, with one entry for
 * each axis's displacement, far[k], and then the octaves of the value,
 * far[dims + i].  Allocates nothing. */
void nimbrel_field_warp(const NimbrelField *f, const NimbrelWarp *w, size_t start, size_t count,
                        double *out, double reach, size_t *far);

/* The surface of a 2D grid field, z = value / zscale over cells 1 apart,
 * with its normals, slope and aspect, from the derivatives of
 * nimbrel_field_fill.  With `factor` = frequency / zscale, the slopes per
 * cell are hx = dx * factor along the first axis and hy = dy * factor
 * along the second, and
 *
 *   s = sqrt((hx * hx + hy * hy) + 1)
 *   normal = (hy / s, -hx / s, 1 / s)
 *   slope  = atan(sqrt(hx * hx + hy * hy))
 *   slope, aspect  as nimbrel_slope_aspect() gives them (nimbrel_terrain.h)
 *
 * For the grid's points start ..
 * start + count - 1, out[0] gets the value, out[4] the slope and out[5]
 * the aspect, each at the point's index; out[1], out[2] and out[3] get the
 * normal's components in the layout of a heightmap transposed with a
 * border of one cell: matrices of size[1] + 2 rows and size[0] + 2
 * columns, the point at indices (i, j) of the grid in row j + 1 and column
 * i + 1.  The border is left as it is.  Allocates nothing. */
void nimbrel_field_normals(const NimbrelField *f, double factor, size_t start, size_t count,
                           double *const *out);

/* The layers of terrain t (nimbrel_terrain_layers()) at points start ..
 * start + count - 1 of a field over a map, into out[k][0 .. count-1] for
 * its k-th layer: the field's value, and its derivatives along the first
 * two coordinates, x east and y north, times `frequency`, the field's
 * coordinates per map unit, which makes them derivatives per map unit.
 * The derivatives are computed only when a layer needs them, and then the
 * field must be 2D.  Allocates nothing. */
void nimbrel_field_terrain(const NimbrelField *f, const NimbrelTerrain *t, double frequency,
                           size_t start, size_t count, double *const *out);

/* The layers of terrain t at points start .. start + count - 1 of a field
 * on a sphere, as nimbrel_field_terrain gives them over a map, with the
 * derivatives east and north of nimbrel_field_tangent (times s->scale,
 * which makes them derivatives per unit of distance along the sphere) in
 * place of those along x and y.  The derivatives are computed only when a
 * layer needs them.  Allocates nothing. */
void nimbrel_field_sphere_terrain(const NimbrelField *f, const NimbrelTangent *s,
                                  const NimbrelTerrain *t, size_t start, size_t count,
                                  double *const *out);

#ifdef __cplusplus
}
#endif

#endif
