-- Consumption-tax rates of Japan as system masters of company 0.
-- param1 is the first day, param2 the last day (both yyyy-MM-dd) and param3 the rate as
-- a decimal fraction. Rows are read in sortIndex order, the open-ended rate ends on
-- 9999-12-31. The keys are fixed, so running this again rewrites the same rows.
REPLACE INTO master(companyID,masterType,masterID,masterKey,inputKey,name,shortName,parentKey,visible,sortIndex,param1,param2,param3,param4,exparam,color,barcode,deleted,updateKey,registerTime,updateTime)
VALUES
(0,'TAXRATE',1,'TAXRATE_0_1','','消費税5%','5%','',1,1,'1997-04-01','2014-03-31','0.05','','',0,'',0,'SYSTEM','1997-04-01 00:00:00',NOW()),
(0,'TAXRATE',2,'TAXRATE_0_2','','消費税8%','8%','',1,2,'2014-04-01','2019-09-30','0.08','','',0,'',0,'SYSTEM','2014-04-01 00:00:00',NOW()),
(0,'TAXRATE',3,'TAXRATE_0_3','','消費税10%','10%','',1,3,'2019-10-01','9999-12-31','0.1','','',0,'',0,'SYSTEM','2019-10-01 00:00:00',NOW());
