! Expected lines of the filter diagnostic files (filtnumb.dat,
! filnumb3d.dat, filtcoef.dat) for the layout tests; run with
!   gfortran filter_files.f90 -o ff && ./ff
program filter_files
  implicit none
  real*8 :: bands(16), t
  real*4 :: fn(0:32)
  integer :: b, f
  do b = 1, 16
    bands(b) = 15.d0 * b
  end do
  ! filtnumb.dat header, six default bands
  write(*,'(A,30(F7.2,''s'',F7.2,''c''))') '    tdays', (bands(b), bands(b), b = 1, 6)
  ! filtnumb.dat row: 13 values
  t = 1236.d0
  do f = 0, 32
    fn(f) = 10.25 * f - 97.5
  end do
  write(*,'(F9.1,30F8.1)') t / 24.d0, (fn(f), f = 0, 12)
  ! 33 values, one of them 1e7
  fn(31) = 1.e7
  write(*,'(F9.1,30F8.1)') t / 24.d0, (fn(f), f = 0, 32)
  ! filnumb3d.dat header and a row
  write(*,'(A,A,/)') '     timeday     time10d      ', 'frequency     cfiltn      sfiltn      amplit'
  write(*,'(3F12.4,3F12.2)') t / 24.d0, t / 240.d0, bands(2), fn(4), fn(3), sqrt(fn(4)**2 + fn(3)**2)
  ! filtcoef.dat header, six bands in cycles per day
  write(*,'(A,30(F9.2,''s'',F9.2,''c''))') 'tdays', (bands(b) / 15.d0, bands(b) / 15.d0, b = 1, 6)
  ! a filtcoef.dat row and a filtspec.dat row
  write(*,'(F5.1,60F10.4)') 1 - 25 / 2.d0, (0.125d0 * f - 0.7d0, f = 1, 12)
  write(*,'(I6,60F7.3)') 30, (real(0.5 - 0.0625 * f), f = 1, 12), 1.d0, -0.03125d0
end program filter_files
