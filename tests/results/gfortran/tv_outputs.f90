! Expected lines of the time-variation files for the layout tests of
! OUTVARDEL and OUTVARREG; run with
!   gfortran tv_outputs.f90 -o tv && ./tv
! The amplitude factors and phase lags follow ERRDELKA for an inverse
! normal matrix equal to the identity: MSD(delta) = s, MSD(kappa) =
! s / (delta deg2rad), s = ratio x errmsydata, both times weight_mean.
program tv_outputs
  implicit none
  real*8, parameter :: rad = 0.017453292519943295d0
  character*4 :: names(6)
  real*4 :: row(9, 6)
  real*8 :: x(2), y(2), ratio(2), h(2), d, k, s, md, mk, a, sa, d95, d3, c95, c3, w
  integer :: col(2), g, n, j
  names = (/ 'O1  ', 'K1  ', 'N2  ', 'M2  ', 'S2  ', 'M3  ' /)
  ! groups M2 (column 4) and O1 (column 1)
  x = (/ 1.2d0, 1.14d0 /); y = (/ -0.05d0, 0.02d0 /); ratio = (/ 1.5d0, 1.0d0 /)
  h = (/ 200.d0, 100.d0 /); col = (/ 4, 1 /)
  row = 0.
  do g = 1, 2
    d = sqrt(x(g)**2 + y(g)**2)
    k = atan(-y(g) / x(g)) / rad
    s = ratio(g) * 0.01d0
    md = s * 2.d0
    mk = s / (d * rad) * 2.d0
    n = col(g)
    row(1, n) = d; row(2, n) = d - 1.96d0 * md; row(3, n) = d + 1.96d0 * md
    row(4, n) = k; row(5, n) = k - 1.96d0 * mk; row(6, n) = k + 1.96d0 * mk
    row(7, n) = h(g) * d; row(8, n) = h(g) * d - 1.96d0 * h(g) * md; row(9, n) = h(g) * d + 1.96d0 * h(g) * md
  end do
  write(*,'(''   tyears     tdays '',50(:,'' del'',A4,'' inf'',A4,'' sup'',A4))') ((names(n), j = 1, 3), n = 1, 6)
  write(*,'(''   tyears     tdays '',50(:,'' amp'',A4,'' inf'',A4,'' sup'',A4))') ((names(n), j = 1, 3), n = 1, 6)
  write(*,'(A,F7.1,A,/,A,F7.1,A,/)') 'segments used:', 60.d0, '_days', '   shifted by:', 30.d0, '_days'
  write(*,'(F9.4,F10.1,150F8.4)') 2023.5d0, 30.d0, ((row(j, n), j = 1, 3), n = 1, 6)
  write(*,'(F9.4,F10.1,150F8.1)') 2023.5d0, 30.d0, ((row(j, n), j = 4, 6), n = 1, 6)
  write(*,'(F9.4,F10.1,150F8.3)') 2023.d0 + 30.d0 / 365.d0, 30.d0, ((row(j, n), j = 7, 9), n = 1, 6)
  ! the running pair (3, 4) with s = 2 x 0.05: A = 5
  a = 5.d0; sa = 2.d0 * 0.05d0
  d95 = 1.96d0 * sa; d3 = 3.d0 * sa; c95 = max(a - d95, 0.d0); c3 = max(a - d3, 0.d0)
  w = 1.d0
  write(*,'(F9.4,F9.1,F9.3,F9.4,F9.3,5F9.4)') 2023.25d0, 45.d0, w, w / 15.d0, 360.d0 / w, a, c95, d95, c3, d3
  write(*,'(''  freq_deg     cpd     period  '',50(F11.3,''h'',F11.3,''c''))') 2023.25d0, 2023.25d0, 2023.75d0, 2023.75d0
  write(*,'(F9.5,F9.6,102F12.6)') w, w / 15.d0, 360.d0 / w, a, d3, a, d3
  write(*,'(F10.5,F10.6,F10.2,100F9.4)') w, w / 15.d0, 360.d0 / w, a, d95, d3
  ! a small pair: A = 0.05 with s = 0.1 (c95 = c3 = 0)
  write(*,'(F9.4,F9.1,F9.3,F9.4,F9.3,5F9.4)') 2023.25d0, 45.d0, w, w / 15.d0, 360.d0 / w, 0.05d0, 0.d0, 0.196d0, &
       0.d0, 0.3d0
  ! tvar_cross.dat: three bands, coefficients 0.75, -0.125, 2.5 with MSD 0.01, 0.02, 0.5
  write(*,'(''   tyears    tdays'',40(F6.1,''reg'',F6.1,''inf'',F6.1,''sup''))') 15.d0, 15.d0, 15.d0, 30.d0, 30.d0, &
       30.d0, 45.d0, 45.d0, 45.d0
  write(*,'(F9.4,F9.1,60F9.3)') 2023.25d0, 45.d0, 0.75d0, 0.75d0 - 0.03d0, 0.75d0 + 0.03d0, -0.125d0, -0.125d0 - 0.06d0, &
       -0.125d0 + 0.06d0, 2.5d0, 2.5d0 - 1.5d0, 2.5d0 + 1.5d0
end program
