! Expected lines of the all-tides, graphics, cumulative and cross-channel
! files, as gfortran 12 writes them.  Prints one C++ table row per case:
!   {"case", "line 1\nline 2\n"},
! Run:  gfortran -ffree-line-length-none -o gen outdelka_files_cases.f90 && ./gen
program outdelka_files_cases
  implicit none
  integer :: u
  double precision :: w, cpd, cph, a, m, p
  real :: fm, r4(12)
  character(len=4) :: names(6)
  character(len=140) :: heads
  character(len=50) :: f

  open(newunit=u, status='scratch', form='formatted', access='sequential')

  ! --- all_tides_out.dat / all_tides_grf.dat ---
  w = 28.9841042d0; cpd = w/15d0; cph = cpd/24d0; a = 1.16012d0*0.63192d0*1d3; m = 0.00024d0*0.63192d0*1d3
  p = 330d0
  write(u,'(I5,A10,A5,2F13.9,F12.6,F10.6,4F9.4)') 12, '255-555  ', 'M2  ', cpd, cph, a, m, p
  call dump(u, 'all_tides_row_m2')
  write(u,'(I5,2F13.9,7F10.4,A10,A5)') 12, cpd, cph, a, m, 1.96d0*m, 3d0*m, sqrt(a), sqrt(1.96d0*m), sqrt(3d0*m), &
       '255-555  ', 'M2  '
  call dump(u, 'grf_row_m2')
  ! touching fields: amplitude >= 10000 and MSD >= 100
  a = 12345.678901d0; m = 123.456789d0; p = 0.25d0
  write(u,'(I5,A10,A5,2F13.9,F12.6,F10.6,4F9.4)') 1234, '255-555  ', 'M2  ', cpd, cph, a, m, p
  call dump(u, 'all_tides_row_wide')
  ! negative theoretical amplitude: roots are NaN
  a = -0.5d0; m = -0.01d0
  write(u,'(I5,2F13.9,7F10.4,A10,A5)') 3, cpd, cph, a, m, 1.96d0*m, 3d0*m, sqrt(a), sqrt(1.96d0*m), sqrt(3d0*m), &
       '255-555  ', 'M2  '
  call dump(u, 'grf_row_negative')
  ! band lines
  write(u,"(1X,78('-'))")
  write(u,'(A,F6.3,A,F7.2)') '  results at filter frequency ', 2d0, ' cpd with MSD of unit weight =', 2.345678d0
  write(u,"(1X,78('-'))")
  call dump(u, 'band_lines')
  ! origin lines
  write(u,'(A,I5,3I3.2,/,A,F8.3,/,A,F12.3)') '                           at time origine:', 2003, 1, 1, 0, &
       '                             and longitude:', 11.617d0, 'drift constant to be added at prediction: *', 0d0
  call dump(u, 'origin_lines')
  ! deltagra.dat rows
  write(u,'(I5,2F12.3,2X,A,2X,4F9.4)') 7, w, cpd, 'M2  ', 1.16012d0, 1.16012d0, 1.16012d0-2d0*0.00024d0, &
       1.16012d0+2d0*0.00024d0
  write(u,'(I5,2F12.3,2X,A,2X,4F9.4)') 7, w, cpd, 'M2  ', 1.16012d0
  call dump(u, 'deltagra_rows')
  ! graphics.dat rows
  fm = (28.43973e0 + 28.98410e0)/30.0
  write(u,'(F10.5,1X,A4,3F9.3,3F10.5)') fm, 'M2  ', 512.3456d0, 1.96d0*0.1234d0, 3d0*0.1234d0, 1.16012d0, &
       1.16012d0-1.96d0*0.00024d0, 1.16012d0+1.96d0*0.00024d0
  write(u,'(F10.5,1X,A4,3F9.3,3F10.5)') fm, 'M2  ', 512.3456d0, 1.96d0*0.1234d0, 3d0*0.1234d0
  call dump(u, 'graphics_rows')

  ! --- cumulative files ---
  names = (/ 'O1  ', 'K1  ', 'N2  ', 'M2  ', 'S2  ', 'M3  ' /)
  write(u,'(a,06(4x,a4),a)') 'RUN_NR  ', names, ' nmdata elim% iter   AIC'
  write(u,'(a,06(5x,a4),a)') 'RUN_NR  ', names, ' nmdata elim% iter   AIC'
  call dump(u, 'names_lines')
  write(u,"(A,50(2X,A4,3X,'MSD',A4))") 'RUN_NR  ', 'O1  ', 'O1  ', 'K1  ', 'K1  '
  call dump(u, 'grf_names_two')
  r4 = (/ 1.14521, 1.13210, 1.15, 1.16012, 1.17, 1.07, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 /)
  write(u,'(a/a,06f8.5,i7,f6.1,i4.2,i7)') 'comment of the run                      ', 'RUN_01/2', r4(1:6), 2880, &
       3.3d0, 2, -1234
  write(u,'(a/a,06f9.6,i7,f6.1,i4.2,i7)') '                                        ', 'RUN_01  ', r4(1:6), 2880, &
       0d0, 0, 98765
  call dump(u, 'run_rows_delta')
  r4 = (/ 0.123, -0.5, 2.25, 1.234, 179.5, -12.75, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 /)
  write(u,'(a/a,06f8.3,i7,f6.1,i4.2,i7)') '                                        ', 'RUN_01  ', r4(1:6), 2880, &
       0d0, 0, 98765
  write(u,'(a/a,06f9.4,i7,f6.1,i4.2,i7)') '                                        ', 'RUN_01  ', r4(1:6), 2880, &
       0d0, 0, 98765
  call dump(u, 'run_rows_kappa')
  r4 = (/ 0.00012, 0.00034, 0.0015, 0.00024, 0.0009, 0.02, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 /)
  write(u,'(  a,06f8.5,i3.2)') 'MSD     ', r4(1:6)
  write(u,'(  a,06f9.6,i3.2)') 'MSD     ', r4(1:6)
  call dump(u, 'msd_rows')
  r4 = (/ 1.14521, 0.00012, 1.13210, 0.00034, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 /)
  write(u,'(6x,04f8.4,2i3.2)') r4(1:4), 1, 0
  call dump(u, 'grf_row')
  r4 = (/ 1.14521, 1.13210, 1.15, 1.16012, 1.17, 1.07, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 /)
  write(u,'(A,50F8.5)') 'DIFF    ', 1.14e0 - r4(1), 1.13e0 - r4(2)
  call dump(u, 'diff_row')
  ! allpolar.dat
  write(u,'(i4, (f9.5,f9.6),i8,21i6)') 2, 1.234567d0, 0.001234d0, -5678, 3, 37620, 100, 200, 400
  write(u,'(i4, (f9.3,f9.4),i8,21i6)') 2, -123.456789d0, 0.123456d0, -5678, 3, 37620, 100, 200, 400
  write(u,'(i4,4f9.3,i8,21i6)') 1, 1.5d0, 0.25d0, -2.125d0, 0.5d0, 12345, 37620, 400
  call dump(u, 'allpolar_rows')

  ! --- cross-channel files ---
  write(heads,'(A,9(A,I1))') '   freq', '      b', 1, '  inf_b', 1, '  sup_b', 1, '      b', 2, '  inf_b', 2, &
       '  sup_b', 2, '      b', 3, '  inf_b', 3, '  sup_b', 3
  write(u,'(A)') heads
  write(heads,'(A,9(A,I1))') '   date1  date2     tdays', '        b', 1, '    inf_b', 1, '    sup_b', 1
  write(u,'(A)') heads
  call dump(u, 'cross_heads')
  write(u,'(A,F9.0,/)') 'criterion AIC (Akaike):', 1234.56d0
  call dump(u, 'cross_aic')
  write(u,'(F7.1,9F8.3)') 1.0d0, 0.25d0, real(0.25d0 - 1.96e0*0.01d0), real(0.25d0 + 1.96e0*0.01d0), &
       -0.125d0, real(-0.125d0 - 1.96e0*0.02d0), real(-0.125d0 + 1.96e0*0.02d0), &
       0.279508497d0, real(0.279508497d0 - 1.96e0*0.01d0), real(0.279508497d0 + 1.96e0*0.01d0)
  call dump(u, 'cross_freq_row')
  write(u,'(I4,2I2.2,I3.2,2I2.2,F10.2,9F10.3)') 2003, 1, 1, 0, 30, 0, 4.5d0, 0.25d0, &
       real(0.25d0 - 1.96e0*0.01d0), real(0.25d0 + 1.96e0*0.01d0)
  call dump(u, 'cross_date_row')
  write(u,'(I7,9F8.3)') 14, 0.25d0, real(0.25d0 - 1.96e0*0.01d0), real(0.25d0 + 1.96e0*0.01d0)
  call dump(u, 'cross_group_row')

contains

  ! Prints what the scratch unit holds as one C++ row, then empties it.
  subroutine dump(u, name)
    integer, intent(in) :: u
    character(len=*), intent(in) :: name
    character(len=1000) :: line
    integer :: ios, n
    rewind(u)
    write(*,'(3A)', advance='no') '      {"', name, '", "'
    do
      read(u,'(A)', advance='no', iostat=ios, size=n) line
      if (is_iostat_end(ios)) exit
      write(*,'(2A)', advance='no') line(1:n), '\n'
    end do
    write(*,'(A)') '"},'
    rewind(u)
    endfile(u)
    rewind(u)
  end subroutine dump

end program outdelka_files_cases
